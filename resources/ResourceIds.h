#pragma once
// Ids of the program's own resources: dialog templates, controls, commands, bitmaps, icons
// and the accelerator table. Plain #defines because the resource compiler reads this file too.

// Dialog templates; each has a right-to-left twin used when the text library reads right to left.
#define IDD_MAIN 103
#define IDD_MAIN_RTL 32796

// Icons and accelerators.
#define IDI_APPLICATION_ICON 212
#define IDR_MAIN_ACCELERATORS 151

// Main window controls.
#define IDC_HELP_BUTTON 9
#define IDC_SEARCH_EDIT 1027
#define IDC_ENTRY_LIST 1045
#define IDC_EDIT_BUTTON 1397
#define IDC_NEW_ENTRY_BUTTON 1398
#define IDC_NEW_GROUP_BUTTON 1399
#define IDC_DELETE_BUTTON 1400
#define IDC_MENU_BUTTON 1409
#define IDC_COPY_TO_TARGET_BUTTON 1410

// Commands of the main window (accelerators, buttons, the popup menu).
#define ID_CMD_NEW_PHONEBOOK 32771
#define ID_CMD_EXPORT_CSV 32772
#define ID_CMD_OPEN_PHONEBOOK 32773
#define ID_CMD_SAVE_PHONEBOOK_AS 32774
#define ID_CMD_IMPORT_CSV 32777
#define ID_CMD_CLOSE_WINDOW 32778
#define ID_CMD_EDIT_ITEM 32779
#define ID_CMD_DELETE_ITEMS 32780
#define ID_CMD_NEW_ENTRY 32781
#define ID_CMD_NEW_GROUP 32782
#define ID_CMD_HELP 32783
#define ID_CMD_ABOUT 32784

// The About item appended to the main window's system menu.
#define ID_SYSMENU_ABOUT 16
