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
// Hidden labels that name the search edit and the list to screen readers (the layout has no room
// for them to be seen).
#define IDC_SEARCH_LABEL 1501
#define IDC_ENTRY_LIST_LABEL 1502
// The status line right of the buttons. The phonebook window shows it only to say that the
// personal phonebook was started empty; the directory window says there that a search is under
// way, found nobody or found more than it lists.
#define IDC_STATUS_TEXT 1508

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
// The phonebook window's menu: the company directory the settings name. The directory window's
// menu: its selection copied into the personal phonebook.
#define ID_CMD_COMPANY_DIRECTORY 32785
#define ID_CMD_COPY_TO_MY_PHONEBOOK 32786

// The About item appended to the main window's system menu.
#define ID_SYSMENU_ABOUT 16

// Toolkit
// Progress dialog templates (text line above the bar / bar only) and their controls.
#define IDD_PROGRESS_WITH_TEXT 173
#define IDD_PROGRESS_WITH_TEXT_RTL 32804
#define IDD_PROGRESS 174
#define IDD_PROGRESS_RTL 32805
#define IDC_PROGRESS_BAR 1228
#define IDC_PROGRESS_TEXT 1229
// The cancellable progress window of work done on the user-interface thread: a text line, the
// bar and a Cancel button (IDCANCEL).
#define IDD_WORK_PROGRESS 175
#define IDD_WORK_PROGRESS_RTL 32806
#define IDC_WORK_PROGRESS_TEXT 1240
#define IDC_WORK_PROGRESS_BAR 1241
// Bitmaps: 16 x 16 button images in normal / disabled pairs unless noted.
#define IDB_MOVE_DOWN 174
#define IDB_MOVE_UP 180
#define IDB_MOVE_UP_DISABLED 182
#define IDB_MOVE_DOWN_DISABLED 183
#define IDB_PREVIOUS 188 /* 14 x 10 */
#define IDB_NEXT 189     /* 14 x 10 */
#define IDB_GROUP_BANNER 201 /* 38 x 38 */
#define IDB_BROWSE 224
#define IDB_BROWSE_DISABLED 226
#define IDB_CHECK_STRIP 229 /* 33 x 11: unchecked, checked, third state */
#define IDB_SHOW_MEMBER 232
#define IDB_SHOW_MEMBER_DISABLED 237
#define IDB_CONVERT_PICTURE 247 /* 48 x 48 */
#define IDB_HELP 248
#define IDB_CSV_IMPORT_PICTURE 250 /* 36 x 36 */
#define IDB_CSV_EXPORT_PICTURE 252 /* 36 x 36 */
#define IDB_MEMBER_BANNER 253 /* 38 x 38 */
#define IDB_ABOUT_PICTURE 255 /* 496 x 320 */
#define IDB_NEW_ENTRY 256
#define IDB_NEW_ENTRY_DISABLED 257
#define IDB_NEW_GROUP 258
#define IDB_NEW_GROUP_DISABLED 259
#define IDB_EDIT 260
#define IDB_EDIT_DISABLED 261
#define IDB_DELETE 262
#define IDB_DELETE_DISABLED 263
#define IDB_MENU 264
#define IDB_MENU_DISABLED 265
#define IDB_COPY_TO_TARGET 266
#define IDB_COPY_TO_TARGET_DISABLED 267
#define IDB_REMOVE_DISABLED 268
#define IDB_ADD_DISABLED 269
#define IDB_ADD_MEMBERS_DISABLED 270
#define IDB_REMOVE 271
#define IDB_ADD 272
#define IDB_ADD_MEMBERS 273
// The button images above (not the pictures) come again at 125%, 150% and 200% of their size,
// drawn at that size for a window of that scale: 20, 24 and 32 pixels for a 16-pixel image, 18 x 13,
// 21 x 15 and 28 x 20 for previous and next. Each is the 100% image's id plus the offset of its scale.
#define IDB_OFFSET_125 20000
#define IDB_OFFSET_150 24000
#define IDB_OFFSET_200 32000
#define IDB_AT_125(id) ((id) + IDB_OFFSET_125)
#define IDB_AT_150(id) ((id) + IDB_OFFSET_150)
#define IDB_AT_200(id) ((id) + IDB_OFFSET_200)

// Store
// The store's notice dialog: a warning icon, a message and one button.
#define IDD_STORE_NOTICE 187
#define IDD_STORE_NOTICE_RTL 32803
#define IDC_STORE_NOTICE_BUTTON 1257
#define IDC_STORE_NOTICE_TEXT 1258
#define IDC_STORE_NOTICE_ICON 1260

// Main window
// The old-format conversion prompt and its controls.
#define IDD_CONVERT_PHONEBOOK 245
#define IDD_CONVERT_PHONEBOOK_RTL 32798
#define IDC_CONVERT_YES 6
#define IDC_CONVERT_NO 7
#define IDC_CONVERT_HELP 9
#define IDC_CONVERT_TEXT_QUESTION 1402
#define IDC_CONVERT_TEXT_HEADING 1403
#define IDC_CONVERT_PICTURE 1404

// App
// The about box and its right-to-left twin: a picture filling the box, white texts over it.
#define IDD_ABOUT 100
#define IDD_ABOUT_RTL 32795
#define IDC_ABOUT_PICTURE 1289
#define IDC_ABOUT_TITLE 135
#define IDC_ABOUT_VERSION 1286
#define IDC_ABOUT_COPYRIGHT 1288
#define IDC_ABOUT_DESCRIPTION 1395

// Editors
// The entry editor and its controls. The labels carry the numbers of the edits they name.
#define IDD_ENTRY_EDITOR 186
#define IDD_ENTRY_EDITOR_RTL 32802
#define IDC_ENTRY_HELP 9
#define IDC_ENTRY_PERSONAL_COPY 1038
#define IDC_ENTRY_NAME 1226
#define IDC_ENTRY_FAX 1227
#define IDC_ENTRY_ORGANIZATION 1228
#define IDC_ENTRY_PHONE 1229
#define IDC_ENTRY_EMAIL 1230
#define IDC_ENTRY_MAILBOX 1231
#define IDC_ENTRY_FAX_LABEL 1232
#define IDC_ENTRY_NAME_LABEL 1234
#define IDC_ENTRY_ORGANIZATION_LABEL 1236
#define IDC_ENTRY_PHONE_LABEL 1237
#define IDC_ENTRY_EMAIL_LABEL 1238
#define IDC_ENTRY_MAILBOX_LABEL 1239
#define IDC_ENTRY_PREVIOUS 1248
#define IDC_ENTRY_NEXT 1250
// The entry editor's notice: a warning icon, a read-only message and one button.
#define IDD_ENTRY_NOTICE 243
#define IDD_ENTRY_NOTICE_RTL 32801
#define IDC_ENTRY_NOTICE_BUTTON 2
#define IDC_ENTRY_NOTICE_TEXT 1398
#define IDC_ENTRY_NOTICE_ICON 1399
// The group editor and its controls. 1380 is the hidden anchor of the banner.
#define IDD_GROUP_EDITOR 190
#define IDD_GROUP_EDITOR_RTL 32799
#define IDC_GROUP_HELP 9
#define IDC_GROUP_REMOVE 1018
#define IDC_GROUP_ADD 1046
#define IDC_GROUP_NAME_LABEL 1254
#define IDC_GROUP_NAME 1259
#define IDC_GROUP_MEMBERS 1262
#define IDC_GROUP_SHOW_MEMBER 1264
#define IDC_GROUP_BANNER 1380
#define IDC_GROUP_MEMBERS_LABEL 1503 /* hidden: names the member list to screen readers */
// The group member picker and its controls. 1406 and 1407 are the hidden anchors of its banners.
#define IDD_MEMBER_PICKER 191
#define IDD_MEMBER_PICKER_RTL 32800
#define IDC_PICKER_HELP 9
#define IDC_PICKER_REMOVE 1018
#define IDC_PICKER_SEARCH 1027
#define IDC_PICKER_ADD 1046
#define IDC_PICKER_CANDIDATES 1279
#define IDC_PICKER_CHOSEN 1280
#define IDC_PICKER_CHOSEN_LABEL 1282
#define IDC_PICKER_SHOW_CANDIDATE 1283
#define IDC_PICKER_SHOW_CHOSEN 1284
#define IDC_PICKER_SEARCH_BANNER 1406
#define IDC_PICKER_GROUP_BANNER 1407
// Hidden labels that name the search edit and the candidates to screen readers.
#define IDC_PICKER_SEARCH_LABEL 1504
#define IDC_PICKER_CANDIDATES_LABEL 1505

// Directory
// The sign-in of the company directory: what the server asked, the user (its DN), the password and
// whether to remember them for this Windows user.
#define IDD_DIRECTORY_SIGN_IN 193
#define IDD_DIRECTORY_SIGN_IN_RTL 32807
#define IDC_SIGN_IN_TEXT 1510
#define IDC_SIGN_IN_USER_LABEL 1511
#define IDC_SIGN_IN_USER 1512
#define IDC_SIGN_IN_PASSWORD_LABEL 1513
#define IDC_SIGN_IN_PASSWORD 1514
#define IDC_SIGN_IN_REMEMBER 1515

// CSV
// The CSV settings dialog (import and export) and its controls. Its notices use the notice dialog
// above (IDD_STORE_NOTICE).
#define IDD_CSV_SETTINGS 156
#define IDD_CSV_SETTINGS_RTL 32797
#define IDC_CSV_FILE_LABEL 1208
#define IDC_CSV_PATH 1210
#define IDC_CSV_RECORD_DELIMITER_LABEL 1213
#define IDC_CSV_FIELD_DELIMITER_LABEL 1215
#define IDC_CSV_RECORD_DELIMITER 1216
#define IDC_CSV_FIELD_DELIMITER 1217
#define IDC_CSV_FIELDS_LABEL 1218
#define IDC_CSV_FIELDS 1219
#define IDC_CSV_MOVE_UP 1221
#define IDC_CSV_MOVE_DOWN 1222
#define IDC_CSV_BROWSE 1223
#define IDC_CSV_CUSTOM_RECORD_DELIMITER 1224
#define IDC_CSV_CUSTOM_FIELD_DELIMITER 1225
#define IDC_CSV_HEADINGS 1220
#define IDC_CSV_HELP 1396
#define IDC_CSV_UTF8 1400
#define IDC_CSV_PICTURE 1405
// Hidden labels that name the custom delimiter edits to screen readers.
#define IDC_CSV_CUSTOM_RECORD_DELIMITER_LABEL 1506
#define IDC_CSV_CUSTOM_FIELD_DELIMITER_LABEL 1507
