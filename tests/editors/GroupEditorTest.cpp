// The group editor over phonebooks that the real engine writes in the test, driven as a person
// would: typing, clicks, Enter. Message boxes, the store's warnings, the member picker and the
// entry editor it opens are real; the UI driver answers them on the test's own thread.
#include "tests/editors/GroupDialogsFixture.h"

#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "tests/editors/FileTroubles.h"

namespace group_test {
namespace {

using GroupEditorTest = GroupDialogsTest;

// The four plain entries most tests write. Records() and MainRows() list entries by name and then
// groups in brackets, as the expectations below show.
const Names kPeople{L"Alice", L"Bob", L"Carol", L"Dave"};

// ---- A new group ---------------------------------------------------------------------------

TEST_F(GroupEditorTest, NewGroupStartsWithTheSelectedEntriesLastSelectedOnTopAndStoresThem) {
    // Team already holds Bob, so the main selection below mixes three entries with a group row,
    // and the group row must not become a member.
    MakeBook(kPeople, {{L"Team", {L"Bob"}}});
    // Selection order matters: Dave, selected last among the entries, is expected on top of the
    // new group's member list.
    SelectInMain({L"Alice", L"Carol", L"Dave", L"[Team]"});
    Names shown;
    // An empty group name opens the editor for a new group. The callback runs while the modal
    // dialog is up, and result is what the dialog ended with.
    const INT_PTR result = RunEditor(L"", [&](HWND dialog) {
        shown = Rows(dialog, IDC_GROUP_MEMBERS);
        // The name field starts with the placeholder, which counts as no name, so OK stays
        // disabled until something else is typed.
        EXPECT_EQ(TextOf(dialog, IDC_GROUP_NAME), Text(TextId::PlaceholderName));
        EXPECT_FALSE(Enabled(dialog, IDOK));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_GROUP_NAME);
        // Typing replaces the placeholder, which the dialog selected.
        for (wchar_t c : std::wstring(L"Partners"))
            SendMessageW(GetFocus(), WM_CHAR, c, 1);
        EXPECT_TRUE(Enabled(dialog, IDOK));
        // Enter presses the default button, which is now enabled, so the group is stored and the
        // dialog ends with IDOK.
        Key(dialog, VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    // Seen() holds the dialogs the driver met, in order. The first is the editor itself, and its
    // caption tells a new group from a changed one.
    EXPECT_EQ(driver.Seen().front().caption, Text(TextId::NewGroup));
    EXPECT_EQ(shown, (Names{L"Dave", L"Carol", L"Alice"})) << "the group left out, the last selected on top";
    EXPECT_EQ(Members(L"Partners"), (Names{L"Dave", L"Carol", L"Alice"}));
    EXPECT_EQ(Members(L"Team"), (Names{L"Bob"}));
    // After storing, the new group sorts among the groups, so [Partners] comes before [Team].
    EXPECT_EQ(MainRows(), (Names{L"Alice", L"Bob", L"Carol", L"Dave", L"[Partners]", L"[Team]"}));
}

TEST_F(GroupEditorTest, NameRuleDecidesWhetherOkIsEnabled) {
    MakeBook(kPeople);
    // Upper-casing the placeholder must still count as no name. The ASSERT makes sure upper-casing
    // changed the text; otherwise that case would test nothing.
    std::wstring placeholderInCapitals = Text(TextId::PlaceholderName);
    CharUpperW(placeholderInCapitals.data());
    ASSERT_NE(placeholderInCapitals, Text(TextId::PlaceholderName));
    // Each row types into the name field on the same dialog, in order, and states what the field
    // then holds and whether OK is enabled. The key filter drops brackets and the bar ("a[b]c|d"
    // shows "abcd"). The field keeps at most 29 characters (30 'n's leave 29), and blanks alone
    // are no name.
    const struct {
        const char* what;
        std::wstring typed, shown;
        bool ok;
    } cases[] = {
        {"a plain name", L"Sales", L"Sales", true},
        {"brackets and the bar are refused", L"a[b]c|d", L"abcd", true},
        {"a thirtieth character is refused", std::wstring(30, L'n'), std::wstring(29, L'n'), true},
        {"blanks are no name", L"   ", L"   ", false},
        {"the placeholder in capitals is no name", placeholderInCapitals, placeholderInCapitals, false},
        {"nothing", L"\b", L"", false},
    };
    // The return value is not needed here; only the stored records are checked afterwards.
    RunEditor(L"", [&](HWND dialog) {
        for (const auto& c : cases) {
            UiDriver::Type(dialog, IDC_GROUP_NAME, c.typed);
            EXPECT_EQ(TextOf(dialog, IDC_GROUP_NAME), c.shown) << c.what;
            EXPECT_EQ(Enabled(dialog, IDOK), c.ok) << c.what;
        }
        // Enter with OK disabled stores nothing.
        Key(dialog, VK_RETURN);
    });
    // Only the four entries remain: the last case left OK disabled, so Enter stored no group.
    EXPECT_EQ(Records(), (Names{L"Alice", L"Bob", L"Carol", L"Dave"}));
}

TEST_F(GroupEditorTest, PastedBracketsAreDroppedAndANameOfNothingElseIsRefused) {
    MakeBook(kPeople);
    // Pasting (here: setting the text, as the context menu does) passes the key filter, and
    // Enter stores without the focus leaving the edit (which would clean it).
    SeenDialog refused;
    RunEditor(L"", [&](HWND dialog) {
        // Setting the text skips the key filter, so the field holds only forbidden characters. OK
        // is still enabled because the text is not blank.
        SetDlgItemTextW(dialog, IDC_GROUP_NAME, L"[]|");
        ASSERT_TRUE(Enabled(dialog, IDOK));
        // Answer presses OK on the box that Enter raises and returns what was shown. Once the
        // brackets and bar are dropped, nothing of the name is left.
        refused = Answer(IDOK, [&] { Key(dialog, VK_RETURN); });
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays";
        // Focus goes back to the name field so the name can be corrected.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_GROUP_NAME);
        // Letters among the forbidden characters make a name: "[Ops|]" is stored as the group Ops.
        SetDlgItemTextW(dialog, IDC_GROUP_NAME, L"[Ops|]");
        Key(dialog, VK_RETURN);
    });
    EXPECT_EQ(refused.caption, Text(TextId::MissingInformationCaption));
    EXPECT_EQ(refused.Message(), Text(TextId::GroupNameMissingMessage));
    EXPECT_EQ(Records(), (Names{L"Alice", L"Bob", L"Carol", L"Dave", L"[Ops]"}));
}

// ---- Changing a group ----------------------------------------------------------------------

TEST_F(GroupEditorTest, RemovingOneMemberTakesExactlyThatOneOutOnOk) {
    // Other also holds Bob, so the test can show that removing him from Sales leaves Other as it
    // was.
    MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob", L"Carol"}}, {L"Other", {L"Bob"}}});
    Names shown;
    const INT_PTR result = RunEditor(L"Sales", [&](HWND dialog) {
        EXPECT_EQ(TextOf(dialog, IDC_GROUP_NAME), L"Sales");
        EXPECT_TRUE(Enabled(dialog, IDOK));
        shown = Rows(dialog, IDC_GROUP_MEMBERS);
        // Selecting Bob enables the remove button, and the click takes out only the selected row.
        SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Bob"});
        Click(dialog, IDC_GROUP_REMOVE);
        EXPECT_EQ(Rows(dialog, IDC_GROUP_MEMBERS), (Names{L"Alice", L"Carol"}));
        // Removing the selected row leaves no selection, so the remove button turns off.
        EXPECT_FALSE(Enabled(dialog, IDC_GROUP_REMOVE)) << "nothing selected is left";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(driver.Seen().front().caption, Text(TextId::EditGroupTitle));
    EXPECT_EQ(shown, (Names{L"Alice", L"Bob", L"Carol"})) << "in member order";
    EXPECT_EQ(Members(L"Sales"), (Names{L"Alice", L"Carol"}));
    EXPECT_EQ(Members(L"Other"), (Names{L"Bob"}));
    EXPECT_EQ(Records(), (Names{L"Alice", L"Bob", L"Carol", L"Dave", L"[Other]", L"[Sales]"}));
}

TEST_F(GroupEditorTest, RenameStoresTheNewNameAndATakenNameIsWarnedAbout) {
    MakeBook(kPeople, {{L"Sales", {L"Alice"}}, {L"Support", {L"Bob"}}});
    // A snapshot of the file's bytes, so a refused rename can be shown to leave the file
    // untouched.
    const std::string before = store_test::ReadBytes(path);
    SeenDialog warning;
    RunEditor(L"Sales", [&](HWND dialog) {
        // Support is another group's name, so OK must raise the store's duplicate warning instead
        // of storing.
        UiDriver::Type(dialog, IDC_GROUP_NAME, L"Support");
        // Only the store's warning: the driver fails the test on any other box.
        warning = Answer(IDOK, [&] { Click(dialog, IDOK); });
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays";
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_GROUP_NAME);
        EXPECT_EQ(TextOf(dialog, IDC_GROUP_NAME), L"Support");
        // The bytes are compared with ==, so a failure prints only the message and not both files.
        EXPECT_TRUE(store_test::ReadBytes(path) == before) << "the phonebook's bytes changed";
        // A free name is accepted, and the rename keeps the group's members (Alice, checked
        // below).
        UiDriver::Type(dialog, IDC_GROUP_NAME, L"Sales EU");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(warning.caption, Text(TextId::DuplicateGroupCaption));
    EXPECT_EQ(warning.Message(),
              pb::FormatW(Text(TextId::DuplicateGroupMessage), {std::wstring(L"Support")}));
    EXPECT_EQ(Records(), (Names{L"Alice", L"Bob", L"Carol", L"Dave", L"[Sales EU]", L"[Support]"}));
    EXPECT_EQ(Members(L"Sales EU"), (Names{L"Alice"}));
    EXPECT_EQ(Members(L"Support"), (Names{L"Bob"}));
}

TEST_F(GroupEditorTest, StoreFailuresAreReportedAndKeepTheDialogWithItsInput) {
    // The phonebook is handed to this second writer during each run, so the store's next save
    // fails; the expected message is the read-only one.
    PhonebookDB otherWriter;
    const struct {
        const char* what;
        std::wstring group; // empty: a new one
        std::wstring name;
        Names removed;
        std::wstring outcome; // the message's second part
    } cases[] = {
        {"creating", L"", L"Partners", {}, Text(TextId::ChangeNotSavedMessage)},
        {"renaming", L"Sales", L"Sales EU", {}, Text(TextId::ChangeNotSavedMessage)},
        {"members only",
         L"Sales",
         L"Sales",
         {L"Alice", L"Bob"},
         pb::FormatW(Text(TextId::MembersNotSavedFormat), {2, 2})},
    };
    // Each case rebuilds the phonebook, so one case's changes cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob", L"Carol"}}});
        // Dave is selected so that the creating case opens with a member to save.
        SelectInMain({L"Dave"});
        const std::string before = store_test::ReadBytes(path);
        Names shown;
        SeenDialog box;
        const INT_PTR result = RunEditor(c.group, [&](HWND dialog) {
            UiDriver::Type(dialog, IDC_GROUP_NAME, c.name);
            // Only the members-only case removes rows; it takes out two of Sales' three members.
            if (!c.removed.empty()) {
                SelectRows(dialog, IDC_GROUP_MEMBERS, c.removed);
                Click(dialog, IDC_GROUP_REMOVE);
            }
            // The rows are remembered so the test can check that the failed save left the member
            // list exactly as it was.
            shown = Rows(dialog, IDC_GROUP_MEMBERS);
            editors_test::HandToAnotherWriter(model->store, otherWriter);
            // OK now meets the failing store; Answer acknowledges the failure box.
            box = Answer(IDOK, [&] { Click(dialog, IDOK); });
            EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays";
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_GROUP_NAME);
            EXPECT_EQ(TextOf(dialog, IDC_GROUP_NAME), c.name);
            EXPECT_EQ(Rows(dialog, IDC_GROUP_MEMBERS), shown);
        });
        // No save succeeded, so the run reports IDCANCEL.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(box.caption, Text(TextId::StoreFailureCaption));
        // The message is the failure reason, a blank line, and then what was lost. For members
        // only, MembersNotSavedFormat gets the count not saved and the count tried: both 2, since
        // neither of the two removals was saved.
        EXPECT_EQ(box.Message(), Text(TextId::StoreReadOnlyMessage) + L"\n\n" + c.outcome);
        // Closing the other writer releases the file before its bytes are read and before the next
        // case rebuilds it.
        otherWriter.Close();
        EXPECT_TRUE(store_test::ReadBytes(path) == before) << "the phonebook's bytes changed";
    }
}

TEST_F(GroupEditorTest, AMemberDeletedMeanwhileIsCountedAndOkTriesAgainWithoutIt) {
    MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob"}}});
    SelectInMain({L"Carol", L"Dave"});
    SeenDialog box;
    const INT_PTR result = RunEditor(L"", [&](HWND dialog) {
        UiDriver::Type(dialog, IDC_GROUP_NAME, L"Partners");
        // Carol goes while the dialog is up; Dave can still join.
        ASSERT_EQ(model->store.RemoveEntry(store_test::IdOf(model->store, L"Carol")), PB_OK);
        // OK creates the group and adds Dave, but Carol's entry is gone, so the store reports it
        // and the dialog stays.
        box = Answer(IDOK, [&] { Click(dialog, IDOK); });
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays";
        // Carol stays listed so the person sees who failed; Dave is on top as the last one
        // selected.
        EXPECT_EQ(Rows(dialog, IDC_GROUP_MEMBERS), (Names{L"Dave", L"Carol"}));
        // Without her, OK stores the rest: the group is not made twice, Dave not added twice.
        SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Carol"});
        Click(dialog, IDC_GROUP_REMOVE);
        // The second OK finds the group and Dave already stored and finishes with IDOK.
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(box.Message(), Text(TextId::StoreRecordGoneMessage) + L"\n\n" +
                                 pb::FormatW(Text(TextId::MembersNotSavedFormat), {1, 2}));
    EXPECT_EQ(Members(L"Partners"), (Names{L"Dave"}));
    // Carol's record is gone from the book, removed while the dialog was up.
    EXPECT_EQ(Records(), (Names{L"Alice", L"Bob", L"Dave", L"[Partners]", L"[Sales]"}));
}

TEST_F(GroupEditorTest, CancelAfterChangesLeavesThePhonebookByteForByte) {
    MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob"}}});
    const std::string before = store_test::ReadBytes(path);
    RunEditor(L"Sales", [&](HWND dialog) {
        UiDriver::Type(dialog, IDC_GROUP_NAME, L"Renamed");
        SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Alice"});
        Click(dialog, IDC_GROUP_REMOVE);
        // Nested clicks the add button, which opens the member picker, and runs the second lambda
        // inside it.
        Nested([&] { Click(dialog, IDC_GROUP_ADD); },
               [](HWND picker) {
                   SelectRows(picker, IDC_PICKER_CANDIDATES, {L"Carol", L"Dave"});
                   Click(picker, IDC_PICKER_ADD);
                   Click(picker, IDOK);
               });
        // The picker's choices come on top, Dave first as the last one selected; Alice is gone and
        // Bob stays.
        EXPECT_EQ(Rows(dialog, IDC_GROUP_MEMBERS), (Names{L"Dave", L"Carol", L"Bob"}));
        Click(dialog, IDCANCEL);
    });
    // Rename, removal and additions were all made in the dialog, yet Cancel leaves the file equal
    // byte for byte.
    EXPECT_EQ(store_test::ReadBytes(path), before);
}

TEST_F(GroupEditorTest, AMemberWhoseFaxNumberCannotBeListedIsTakenOutByOk) {
    // Text 593 has no letters: an extension written out cannot be listed.
    MakeBook({L"Alice"}, {{L"Sales", {L"Alice", L"Xavier"}}}, {{L"Xavier", L"555 0199 ext 2"}});
    Names shown;
    RunEditor(L"Sales", [&](HWND dialog) {
        // Xavier is missing from the rows, and OK stores the group with only the rows that were
        // shown.
        shown = Rows(dialog, IDC_GROUP_MEMBERS);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(shown, (Names{L"Alice"}));
    EXPECT_EQ(Members(L"Sales"), (Names{L"Alice"}));
    EXPECT_EQ(Records(), (Names{L"Alice", L"Xavier", L"[Sales]"})) << "the entry itself stays";
}

TEST_F(GroupEditorTest, ReadOnlyPhonebookOnlyShowsTheGroup) {
    MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob"}}});
    const struct {
        const char* what;
        bool readOnly;
    } cases[] = {{"writable", false}, {"read-only", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopen opens the same file again, writable or read-only as the case asks.
        Reopen(c.readOnly);
        const std::string before = store_test::ReadBytes(path);
        Names shown;
        RunEditor(L"Sales", [&](HWND dialog) {
            shown = Rows(dialog, IDC_GROUP_MEMBERS);
            // Read-only hides add and remove and locks the name, but showing a member still works.
            EXPECT_EQ(Enabled(dialog, IDC_GROUP_NAME), !c.readOnly);
            EXPECT_EQ(Visible(dialog, IDC_GROUP_ADD), !c.readOnly);
            EXPECT_EQ(Visible(dialog, IDC_GROUP_REMOVE), !c.readOnly);
            EXPECT_TRUE(Visible(dialog, IDC_GROUP_SHOW_MEMBER));
            if (c.readOnly) {
                // Neither the buttons' commands nor OK change anything.
                SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Alice"});
                // The remove button is hidden, so its command is sent directly; both rows stay.
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_GROUP_REMOVE, BN_CLICKED), 0);
                EXPECT_EQ(Rows(dialog, IDC_GROUP_MEMBERS).size(), 2u);
                // OK on a read-only book stores nothing; the byte comparison below proves it.
                Click(dialog, IDOK);
            }
        });
        EXPECT_EQ(shown, (Names{L"Alice", L"Bob"}));
        EXPECT_EQ(store_test::ReadBytes(path), before);
    }
}

TEST_F(GroupEditorTest, ShowingAMemberOpensItReadOnlyAndLeavesTheEditorAsItWas) {
    MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob"}}});
    const struct {
        const char* way;
        std::function<void(HWND)> show;
    } ways[] = {
        {"double click", [](HWND dialog) { DoubleClick(dialog, IDC_GROUP_MEMBERS); }},
        {"show button", [](HWND dialog) { Click(dialog, IDC_GROUP_SHOW_MEMBER); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        std::wstring shownName;
        bool nameReadOnly = false;
        SeenDialog viewer;
        RunEditor(L"Sales", [&](HWND dialog) {
            SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Bob"});
            EXPECT_TRUE(Enabled(dialog, IDC_GROUP_SHOW_MEMBER));
            // Nested returns the entry dialog that the show action opened, and the lambda reads
            // its name field.
            viewer = Nested([&] { w.show(dialog); },
                            [&](HWND entry) {
                                shownName = TextOf(entry, IDC_ENTRY_NAME);
                                // The style bit tells whether the entry dialog opened its name
                                // field as read-only.
                                nameReadOnly = (GetWindowLongW(GetDlgItem(entry, IDC_ENTRY_NAME), GWL_STYLE) &
                                                ES_READONLY) != 0;
                            });
            // Closing the entry viewer leaves the member list as it was.
            EXPECT_EQ(Rows(dialog, IDC_GROUP_MEMBERS), (Names{L"Alice", L"Bob"}));
            SelectRows(dialog, IDC_GROUP_MEMBERS, {L"Alice", L"Bob"});
            // With two rows selected, the show button turns off.
            EXPECT_FALSE(Enabled(dialog, IDC_GROUP_SHOW_MEMBER)) << "one member at a time";
            Click(dialog, IDOK);
        });
        EXPECT_EQ(viewer.caption, Text(TextId::EditEntryTitle));
        EXPECT_EQ(shownName, L"Bob");
        EXPECT_TRUE(nameReadOnly);
        // Viewing a member changes nothing in the group, even after OK.
        EXPECT_EQ(Members(L"Sales"), (Names{L"Alice", L"Bob"}));
    }
}

TEST_F(GroupEditorTest, EntryRowOrUnknownGroupShowsNoEditor) {
    MakeBook(kPeople, {{L"Sales", {L"Alice"}}});
    SelectInMain({L"Bob"});
    // The dialog is built on the id of a selected entry row, not a group, so Prepare refuses and
    // Run returns -1 without showing anything.
    CPhonebookGroupDlg onEntry(list.GetItemId(list.GetNextSelected(0)), host.Window());
    EXPECT_FALSE(onEntry.Prepare(*model, false));
    EXPECT_EQ(onEntry.Run(false), -1);
    SelectInMain({L"Bob", L"[Sales]"});
    // Id 0 with two rows selected names no single group, so Prepare refuses again.
    CPhonebookGroupDlg onTwoRows(0, host.Window());
    EXPECT_FALSE(onTwoRows.Prepare(*model, false));
}

TEST_F(GroupEditorTest, HelpShowsTheTopicOfTheMode) {
    MakeBook(kPeople, {{L"Sales", {L"Alice"}}});
    std::vector<std::wstring> topics;
    // The fourth argument collects the help topics asked for; false keeps the layout
    // left-to-right.
    RunEditor(
        L"", [](HWND dialog) { Click(dialog, IDC_GROUP_HELP); }, false, &topics);
    RunEditor(
        L"Sales", [](HWND dialog) { Click(dialog, IDC_GROUP_HELP); }, false, &topics);
    // One topic per mode, in run order: first the new-group topic, then the change-group topic.
    EXPECT_EQ(topics, (std::vector<std::wstring>{L"db_new_book_group", L"db_book_group"}));
}

// ---- A right-to-left language --------------------------------------------------------------

TEST_F(GroupEditorTest, HebrewOpensTheMirroredTemplateWithRemoveBeforeAdd) {
    MakeBook(kPeople, {{L"Sales", {L"Alice", L"Bob"}}});
    // This loads the Hebrew text resources from the program folder; the next check confirms a
    // right-to-left language is now active.
    ASSERT_TRUE(TextResourceLoader::Initialize(
        store_test::ExeFolder() + L"Quilo\\Language Data\\V5.0\\he-IL\\qztxtOL.dll", false));
    ASSERT_TRUE(TextResourceLoader::IsRightToLeftLanguage());
    RECT add{}, remove{};
    Names shown;
    RunEditor(
        L"Sales",
        [&](HWND dialog) {
            shown = Rows(dialog, IDC_GROUP_MEMBERS);
            GetWindowRect(GetDlgItem(dialog, IDC_GROUP_ADD), &add);
            GetWindowRect(GetDlgItem(dialog, IDC_GROUP_REMOVE), &remove);
            Click(dialog, IDOK);
        },
        true);
    const SeenDialog seen = driver.Seen().front();
    // English texts are restored right after the run, so later tests see them again.
    store_test::UseEnglishTexts();
    EXPECT_TRUE(seen.rightToLeftLayout);
    EXPECT_TRUE(IsHebrew(seen.caption)) << Utf8(seen.caption);
    // The name label and both buttons must carry Hebrew text.
    for (int id : {IDC_GROUP_NAME_LABEL, IDOK, IDCANCEL})
        EXPECT_TRUE(IsHebrew(seen.Control(id)->text)) << id;
    // Read from the right: remove first, then add.
    EXPECT_GT(remove.left, add.left);
    EXPECT_EQ(shown, (Names{L"Alice", L"Bob"}));
    EXPECT_EQ(Members(L"Sales"), (Names{L"Alice", L"Bob"}));
}

} // namespace
} // namespace group_test
