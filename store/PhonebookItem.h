#pragma once
// The program's own copy of one phonebook record, in wide text whatever the file's format.

#include <cstdint>

// PhonebookItem::itemType values.
enum : int32_t {
    PB_ITEM_TYPE_GROUP = 10443,
    PB_ITEM_TYPE_ENTRY = 10444,
};

// Widths count the terminator; longer texts are cut when an item is made.
struct PhonebookItem {
    static constexpr int NameChars = 32;
    static constexpr int FaxChars = 47;
    static constexpr int OrganizationChars = 60;
    static constexpr int PhoneChars = 47;
    static constexpr int EmailChars = 60;

    int32_t id;              // the engine's u16 id read as a signed 16-bit number
    wchar_t name[NameChars]; // a group's name is shown in square brackets: "[Family]"
    wchar_t fax[FaxChars];   // empty for a group
    wchar_t organization[OrganizationChars];
    wchar_t phone[PhoneChars];
    wchar_t email[EmailChars];
    int32_t mailbox;  // 1..999, 0 when none
    int32_t itemType; // PB_ITEM_TYPE_GROUP or PB_ITEM_TYPE_ENTRY
};
