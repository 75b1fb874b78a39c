// The member picker, opened from the real group editor's add button over phonebooks that the
// real engine writes in the test, driven as a person would.
#include "tests/editors/GroupDialogsFixture.h"

#include "platform/TextResourceLoader.h"

namespace group_test {
namespace {

using MemberPickerTest = GroupDialogsTest;

// Abby and Gabe both hold "ab", but only Abby has a word that begins with it.
const Names kPeople{L"Abby", L"Abe", L"Gabe", L"Zoe"};

class PickerTest : public MemberPickerTest {
protected:
    // Runs the group editor on `group`, opens the picker from the add button and lets `step`
    // act in it. The editor's member list once the picker has gone; the editor is then cancelled.
    Names Pick(const std::wstring& group, const std::function<void(HWND)>& step, SeenDialog* seen = nullptr,
               bool rightToLeft = false) {
        Names members;
        RunEditor(
            group,
            [&](HWND editor) {
                // Nested clicks add in the editor and runs step in the picker. It returns the
                // picker's SeenDialog, which Pick hands back through seen.
                const SeenDialog picker = Nested([&] { Click(editor, IDC_GROUP_ADD); }, step);
                if (seen)
                    *seen = picker;
                // The editor's rows are read after the picker has closed, so they show what OK or
                // Cancel did to them.
                members = Rows(editor, IDC_GROUP_MEMBERS);
                // The editor's buttons follow its list again.
                EXPECT_EQ(Enabled(editor, IDC_GROUP_REMOVE),
                          ListView_GetSelectedCount(GetDlgItem(editor, IDC_GROUP_MEMBERS)) > 0);
            },
            rightToLeft);
        return members;
    }
};

TEST_F(PickerTest, OpensOnTheMainWindowsSearchWithTheHintShownAndSearchesAsTyped) {
    MakeBook(kPeople, {{L"Abacus", {L"Zoe"}}});
    // The main window searches "ab" before the editor opens; the picker starts from that search.
    model->SetFilterText(L"ab");
    model->Refresh(true);
    // The precondition: the main list already filters by "ab" before the picker opens.
    ASSERT_EQ(MainRows(), (Names{L"[Abacus]", L"Abby", L"Abe"}));
    struct Seen {
        std::wstring search;
        Names candidates, chosen;
        bool addEnabled;
    };
    std::vector<Seen> seen;
    SeenDialog picker;
    Pick(
        L"Abacus",
        [&](HWND dialog) {
            // Each look stores the search text, both lists and whether Add is enabled.
            const auto look = [&] {
                seen.push_back({TextOf(dialog, IDC_PICKER_SEARCH), Rows(dialog, IDC_PICKER_CANDIDATES),
                                Rows(dialog, IDC_PICKER_CHOSEN), Enabled(dialog, IDC_PICKER_ADD)});
            };
            look();
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_PICKER_SEARCH);
            // Typing replaces the hint, which the picker selected.
            for (wchar_t c : std::wstring(L"zo"))
                SendMessageW(GetFocus(), WM_CHAR, c, 1);
            look();
            // A search that matches nobody empties the candidates and disables Add.
            UiDriver::Type(dialog, IDC_PICKER_SEARCH, L"nobody");
            look();
        },
        &picker);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(picker.caption, Text(TextId::MemberPickerCaption));
    // The group matches "ab" too, but groups are never candidates.
    EXPECT_EQ(seen[0].search, Text(TextId::MemberPickerSearchHint));
    // Only Abby and Abe have a word starting with "ab", so Gabe is not a candidate. Zoe is shown
    // as chosen because she is the group's member.
    EXPECT_EQ(seen[0].candidates, (Names{L"Abby", L"Abe"}));
    EXPECT_EQ(seen[0].chosen, (Names{L"Zoe"}));
    EXPECT_TRUE(seen[0].addEnabled);
    EXPECT_EQ(seen[1].search, L"zo");
    EXPECT_EQ(seen[1].candidates, (Names{L"Zoe"}));
    EXPECT_EQ(seen[2].candidates, Names{});
    EXPECT_FALSE(seen[2].addEnabled);
}

TEST_F(PickerTest, AddPutsTheSelectedCandidatesOnTopAndSkipsThoseChosenAlready) {
    MakeBook(kPeople, {{L"Team", {L"Zoe"}}});
    const Names members = Pick(L"Team", [](HWND dialog) {
        // An empty search lists every entry, including Zoe, who is already chosen.
        UiDriver::Type(dialog, IDC_PICKER_SEARCH, L"");
        EXPECT_EQ(Rows(dialog, IDC_PICKER_CANDIDATES), (Names{L"Abby", L"Abe", L"Gabe", L"Zoe"}));
        SelectRows(dialog, IDC_PICKER_CANDIDATES, {L"Abby", L"Abe", L"Gabe"});
        Click(dialog, IDC_PICKER_ADD);
        // The added rows go on top, the last selected first, above Zoe, who was already chosen.
        EXPECT_EQ(Rows(dialog, IDC_PICKER_CHOSEN), (Names{L"Gabe", L"Abe", L"Abby", L"Zoe"}));
        // After adding, the candidate selection is cleared and Add turns off.
        EXPECT_EQ(ListView_GetSelectedCount(GetDlgItem(dialog, IDC_PICKER_CANDIDATES)), 0u);
        EXPECT_FALSE(Enabled(dialog, IDC_PICKER_ADD));
        // Again, with one that is new among them.
        SelectRows(dialog, IDC_PICKER_CANDIDATES, {L"Abe", L"Zoe"});
        Click(dialog, IDC_PICKER_ADD);
        // The chosen list is unchanged: rows already chosen are not added a second time.
        EXPECT_EQ(Rows(dialog, IDC_PICKER_CHOSEN), (Names{L"Gabe", L"Abe", L"Abby", L"Zoe"}));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(members, (Names{L"Gabe", L"Abe", L"Abby", L"Zoe"}));
}

TEST_F(PickerTest, OkReplacesTheEditorsListAndCancelLeavesIt) {
    MakeBook(kPeople, {{L"Team", {L"Abby", L"Zoe"}}});
    // Each case acts in the picker and states the editor's member list afterwards. OK puts the
    // picker's chosen list in place of the editor's, even when it is empty; Cancel keeps the
    // editor's list.
    const struct {
        const char* what;
        std::function<void(HWND)> step;
        Names members;
    } cases[] = {
        {"OK after removing every chosen row",
         [](HWND dialog) {
             SelectRows(dialog, IDC_PICKER_CHOSEN, {L"Abby", L"Zoe"});
             Click(dialog, IDC_PICKER_REMOVE);
             EXPECT_FALSE(Enabled(dialog, IDC_PICKER_REMOVE));
             Click(dialog, IDOK);
         },
         {}},
        {"Cancel after removing every chosen row",
         [](HWND dialog) {
             SelectRows(dialog, IDC_PICKER_CHOSEN, {L"Abby", L"Zoe"});
             Click(dialog, IDC_PICKER_REMOVE);
             Click(dialog, IDCANCEL);
         },
         {L"Abby", L"Zoe"}},
        {"OK after removing one and adding one",
         [](HWND dialog) {
             SelectRows(dialog, IDC_PICKER_CHOSEN, {L"Zoe"});
             Click(dialog, IDC_PICKER_REMOVE);
             UiDriver::Type(dialog, IDC_PICKER_SEARCH, L"gab");
             SelectRows(dialog, IDC_PICKER_CANDIDATES, {L"Gabe"});
             Click(dialog, IDC_PICKER_ADD);
             Click(dialog, IDOK);
         },
         {L"Gabe", L"Abby"}},
    };
    // Pick cancels the editor each time, so every case starts from the stored Team.
    for (const auto& c : cases)
        EXPECT_EQ(Pick(L"Team", c.step), c.members) << c.what;
    EXPECT_EQ(Members(L"Team"), (Names{L"Abby", L"Zoe"})) << "the editor was cancelled each time";
}

TEST_F(PickerTest, EnterInTheSearchTakesThePersonToTheResultsInsteadOfClosing) {
    MakeBook(kPeople, {{L"Team", {}}});
    bool stillOpen = false;
    int focused = 0;
    const Names members = Pick(L"Team", [&](HWND dialog) {
        UiDriver::Type(dialog, IDC_PICKER_SEARCH, L"zo");
        // Enter in the search moves focus to the results; the picker stays open and enabled.
        Key(dialog, VK_RETURN);
        stillOpen = IsWindow(dialog) && IsWindowEnabled(dialog);
        focused = GetDlgCtrlID(GetFocus());
        // Enter elsewhere is OK.
        SelectRows(dialog, IDC_PICKER_CANDIDATES, {L"Zoe"});
        Click(dialog, IDC_PICKER_ADD);
        // WM_NEXTDLGCTL with TRUE moves focus to the window handle given, here the chosen list.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_PICKER_CHOSEN)),
                     TRUE);
        // With focus away from the search, Enter acts as OK and puts Zoe in the editor's list.
        Key(dialog, VK_RETURN);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focused, IDC_PICKER_CANDIDATES);
    EXPECT_EQ(members, (Names{L"Zoe"}));
}

TEST_F(PickerTest, ShowingAnEntryOpensItReadOnlyAndLeavesThePickerAsItWas) {
    MakeBook(kPeople, {{L"Team", {L"Zoe"}}});
    // Each way names the list to select in, the row to select and how to open the entry viewer on
    // it.
    const struct {
        const char* way;
        int list;
        std::wstring row;
        std::function<void(HWND)> show;
    } ways[] = {
        {"double click on a chosen row", IDC_PICKER_CHOSEN, L"Zoe",
         [](HWND dialog) { DoubleClick(dialog, IDC_PICKER_CHOSEN); }},
        {"show button below", IDC_PICKER_CHOSEN, L"Zoe",
         [](HWND dialog) { Click(dialog, IDC_PICKER_SHOW_CHOSEN); }},
        {"double click on a candidate", IDC_PICKER_CANDIDATES, L"Abe",
         [](HWND dialog) { DoubleClick(dialog, IDC_PICKER_CANDIDATES); }},
        {"show button above", IDC_PICKER_CANDIDATES, L"Abe",
         [](HWND dialog) { Click(dialog, IDC_PICKER_SHOW_CANDIDATE); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        std::wstring shownName;
        Names candidates, chosen, candidatesAfter, chosenAfter;
        Pick(L"Team", [&](HWND dialog) {
            // The search is cleared so Abe is among the candidates.
            UiDriver::Type(dialog, IDC_PICKER_SEARCH, L"");
            SelectRows(dialog, w.list, {w.row});
            candidates = Rows(dialog, IDC_PICKER_CANDIDATES);
            chosen = Rows(dialog, IDC_PICKER_CHOSEN);
            // The entry viewer is closed again once its name has been read.
            Nested([&] { w.show(dialog); }, [&](HWND entry) { shownName = TextOf(entry, IDC_ENTRY_NAME); });
            candidatesAfter = Rows(dialog, IDC_PICKER_CANDIDATES);
            chosenAfter = Rows(dialog, IDC_PICKER_CHOSEN);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(shownName, w.row);
        // The picker's lists are the same after the viewer closes.
        EXPECT_EQ(candidatesAfter, candidates);
        EXPECT_EQ(chosenAfter, chosen);
    }
}

TEST_F(PickerTest, ModelGetsBackItsListsAndSearchWhenThePickerEnds) {
    MakeBook(kPeople, {{L"Abacus", {L"Zoe"}}});
    model->SetFilterText(L"ab");
    model->Refresh(true);
    const Names mainBefore = MainRows();
    for (int button : {IDOK, IDCANCEL}) {
        // These capture the model's state while the editor is up and the picker has already ended.
        ListViewUIControl* entryListInEditor = nullptr;
        ListViewUIControl* secondListInEditor = nullptr;
        bool activeInEditor = true;
        RunEditor(L"Abacus", [&](HWND editor) {
            Nested([&] { Click(editor, IDC_GROUP_ADD); },
                   [&](HWND picker) {
                       UiDriver::Type(picker, IDC_PICKER_SEARCH, L"zo");
                       // The picker ends by OK in one pass and by Cancel in the other.
                       Click(picker, button);
                   });
            // After the picker ends, entryList points at the main list again and secondList points
            // at the editor's member list.
            entryListInEditor = model->entryList;
            secondListInEditor = model->secondList;
            activeInEditor = model->entryListActive;
            // The picker searched "zo", but the model's search is back to "ab".
            EXPECT_EQ(model->filterText, L"ab");
        });
        EXPECT_EQ(entryListInEditor, &list) << button;
        EXPECT_NE(secondListInEditor, nullptr) << button;
        EXPECT_FALSE(activeInEditor) << "the editor's member list is active again";
        // Once the editor has ended too, the model has no second list.
        EXPECT_EQ(model->secondList, nullptr);
        // The main window shows the same rows as before both dialogs.
        EXPECT_EQ(MainRows(), mainBefore) << button;
    }
}

TEST_F(PickerTest, HelpShowsItsTopic) {
    MakeBook(kPeople, {{L"Team", {}}});
    std::vector<std::wstring> topics;
    RunEditor(
        L"Team",
        [&](HWND editor) {
            Nested([&] { Click(editor, IDC_GROUP_ADD); },
                   [](HWND picker) { Click(picker, IDC_PICKER_HELP); });
        },
        false, &topics);
    // Only the picker's topic is asked for; the editor's help was not clicked.
    EXPECT_EQ(topics, (std::vector<std::wstring>{L"db_add_to_group"}));
}

TEST_F(PickerTest, HebrewOpensTheMirroredTemplateWithHebrewTexts) {
    MakeBook(kPeople, {{L"Team", {L"Zoe"}}});
    ASSERT_TRUE(TextResourceLoader::Initialize(
        store_test::ExeFolder() + L"Quilo\\Language Data\\V5.0\\he-IL\\qztxtOL.dll", false));
    SeenDialog picker;
    const Names members = Pick(
        L"Team",
        [](HWND dialog) {
            SelectRows(dialog, IDC_PICKER_CANDIDATES, {L"Abe"});
            Click(dialog, IDC_PICKER_ADD);
            Click(dialog, IDOK);
        },
        &picker, true);
    store_test::UseEnglishTexts();
    EXPECT_TRUE(picker.rightToLeftLayout);
    EXPECT_TRUE(IsHebrew(picker.caption)) << Utf8(picker.caption);
    EXPECT_TRUE(IsHebrew(picker.Control(IDC_PICKER_SEARCH)->text));
    for (int id : {IDC_PICKER_CHOSEN_LABEL, IDOK, IDCANCEL})
        EXPECT_TRUE(IsHebrew(picker.Control(id)->text)) << id;
    // Abe is added on top of Zoe, so the picker still works under the Hebrew texts.
    EXPECT_EQ(members, (Names{L"Abe", L"Zoe"}));
}

} // namespace
} // namespace group_test
