// Reading whole files: what each gives, written with CR LF and read again with LF alone.
#include "VCardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace vcardtest;

// UTF-8 of the letters the files below hold.
const std::string kAUml = "\xC3\xA4", kUUml = "\xC3\xBC", kEAcute = "\xC3\xA9", kATilde = "\xC3\xA3",
                  kReplacement = "\xEF\xBF\xBD";

// Holds the expected counters of one read, compared field by field with the file's counts. cards
// counts every card from BEGIN to END, including group cards and unreadable ones: the 4.0 case has
// two contacts and one group card, so it expects 3.
struct Counts {
    // noFaxNumber and badFaxNumber count cards dropped because of their fax number, and such a
    // card is not counted as unreadable. A group card needs no fax number: Team in the 3.0 group
    // case is read although it has none.
    int cards = 0, unreadable = 0, noFaxNumber = 0, badFaxNumber = 0;
    // Holds the code page a whole file was read in, or 0 when the file was not read as 8-bit. Only
    // the Windows-1252 case expects 1252; values that carry their own CHARSET leave it at 0, as in
    // the first case.
    unsigned readAsCodePage = 0;
};

// Pairs one file with what reading it must give. As the cases show, each expected contact line
// holds the name, fax number, organisation, phone, e-mail, mailbox, UID and categories, with empty
// fields kept between the bars.
struct ReadCase {
    const char* what;
    std::string bytes; // with CR LF
    std::vector<std::string> contacts;
    // Lists the groups read from group cards, whether KIND:group or X-ADDRESSBOOKSERVER-KIND.
    // Group cards appear here and never among the contacts, and CATEGORIES alone add nothing to
    // this list, as in the first and the web-mail cases.
    std::vector<std::string> groups;
    // Braced in the order of Counts. For example, {4, 0, 2, 1, 0} in the numbers case means four
    // cards, none unreadable, two without a usable fax number (voice only, and dashes only) and
    // one with a letter in it.
    Counts counts;
};

// A folded base64 photo, with every continuation line led by one blank. It is spliced into the
// phone's 3.0 card, so a long folded value must be passed over without ending the card or changing
// the fields read around it.
const std::string kPhotoData =
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAASABIAAD/4QBMRXhpZgAATU0AKgAAAAgAAYdpAAQAA\r\n"
    " AABAAAAGgAAAAAAA6\r\n"
    " ABAAMAAAABAAEAAKACAAQAAAABAAAAAaADAAQAAAABAAAAAQAAAAD/7QA4UGhvdG9zaG9wIDMu\r\n"
    " MAA4QklNBAQAAAAAAAA4QklNBCUAAAAAABDUHYzZjwCyBOmACZjs+EJ+/8AAEQgAAQABAwEiAAIR\r\n"
    " AQMRAf/EAB8AAAEFAQEBAQEBAAAAAAAAAAABAgMEBQYHCAkKC//EALUQAAIBAwMCBAMFBQQEAAAB\r\n"
    " fQECAwAEEQUSITFBBhNRYQcicRQygZGhCBQjQrHBFVLR8CQzYnKCCQoWFxgZGiUmJygpKjQ1Njc4\r\n"
    " OTpDREVGR0hJSlNUVVZXWFlaY2RlZmdoaWpzdHV2d3h5eoOEhYaHiImKkpOUlZaXmJmaoqOkpaan\r\n"
    " qKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4eLj5OXm5+jp6vHy8/T19vf4+fr/2gAMAwEA\r\n"
    " AhEDEQA/AP7+KKKKAP/Z\r\n";

// Worked example from the first case: of the two FAX numbers the WORK one is chosen and loses its
// dash, so "+49 (30) 1234-568" becomes "+49 (30) 1234568", while the voice number keeps its dash.
// The second card has no fax, so it is left out and counted, giving two cards but one contact.
const ReadCase kReadCases[] = {
    {"a desktop mail client's 2.1: quoted-printable Windows-1252 with soft line breaks; of two "
     "fax numbers the one typed WORK; a card without a fax number",
     "BEGIN:VCARD\r\n"
     "VERSION:2.1\r\n"
     "N;LANGUAGE=de;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
     "FN;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n"
     "ORG;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:B=E4ckerei M=FCller GmbH & Co. Kommanditgesells=\r\n"
     "chaft;Vertrieb\r\n"
     "TITLE;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Gesch=E4ftsf=FChrer\r\n"
     "TEL;HOME;FAX:+49 30 9876-543\r\n"
     "TEL;WORK;VOICE:+49 (30) 1234-567\r\n"
     "TEL;WORK;FAX:+49 (30) 1234-568\r\n"
     "ADR;WORK;PREF;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=DFe 1=0D=0A"
     "Hinterhaus;Berlin;;10115;Deutschland\r\n"
     "LABEL;WORK;PREF;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Hauptstra=DFe 1=0D=0A=\r\n"
     "Hinterhaus=0D=0A=\r\n"
     "10115 Berlin\r\n"
     "EMAIL;PREF;INTERNET:juergen.mueller@example.de\r\n"
     "NOTE;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Lieferungen bitte =FCber den Hof.=0D=0A=\r\n"
     "Faxe nur werktags.\r\n"
     "CATEGORIES;CHARSET=Windows-1252:Lieferanten,Gesch\xE4"
     "ftlich\r\n"
     "REV:20240312T081500Z\r\n"
     "END:VCARD\r\n"
     "\r\n"
     "BEGIN:VCARD\r\n"
     "VERSION:2.1\r\n"
     "N;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Dubois;Ren=E9e\r\n"
     "TEL;CELL;VOICE:+33 6 12 34 56 78\r\n"
     "END:VCARD\r\n",
     {"J" + kUUml + "rgen M" + kUUml + "ller|+49 (30) 1234568|B" + kAUml + "ckerei M" + kUUml +
      "ller GmbH & Co. Kommanditgesellschaft|+49 (30) 1234-567|juergen.mueller@example.de|||"
      "Lieferanten,Gesch" +
      kAUml + "ftlich"},
     {},
     {2, 0, 1, 0, 0}},
    {"a phone's 3.0: a fax under a custom label of a property group, a grouped fax typed FAX, the "
     "preferred phone, a folded photo; a pager is no phone",
     "BEGIN:VCARD\r\n"
     "VERSION:3.0\r\n"
     "PRODID:-//Example//Phone 17.2//EN\r\n"
     "N:Ng;Lena;;;\r\n"
     "FN:Lena Ng\r\n"
     "ORG:Ng Consulting;\r\n"
     "item1.EMAIL;type=INTERNET;type=pref:lena@example.com\r\n"
     "item1.X-ABLabel:_$!<Other>!$_\r\n"
     "TEL;type=WORK;type=VOICE:+1 (415) 555-0100\r\n"
     "TEL;type=CELL;type=VOICE;type=pref:+1 (415) 555-0101\r\n"
     "item2.TEL:+1 (415) 555-0199\r\n"
     "item2.X-ABLabel:Office fax\r\n"
     "item3.ADR;type=WORK;type=pref:;;1 Market St;San Francisco;CA;94105;United States\r\n"
     "item3.X-ABADR:us\r\n" +
         kPhotoData +
         "X-ABUID:5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE:ABPerson\r\n"
         "END:VCARD\r\n"
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "N:Okafor;Chidi;;;\r\n"
         "FN:Chidi Okafor\r\n"
         "item1.TEL;type=WORK;type=FAX:+44 20 7946 0958\r\n"
         "item1.X-ABLabel:_$!<Work>!$_\r\n"
         "TEL;type=PAGER:+44 7700 900123\r\n"
         "END:VCARD\r\n",
     {"Lena Ng|+1 (415) 5550199|Ng Consulting|+1 (415) 555-0101|lena@example.com|||",
      "Chidi Okafor|+44 20 7946 0958||||||"},
     {},
     {2, 0, 0, 0, 0}},
    {"a web-mail 3.0: TYPE lists, escapes, CATEGORIES; of two e-mail addresses neither preferred, the first",
     "BEGIN:VCARD\r\n"
     "VERSION:3.0\r\n"
     "FN:Ana Souza\r\n"
     "N:Souza;Ana;;;\r\n"
     "EMAIL;TYPE=INTERNET;TYPE=HOME:ana.home@example.com\r\n"
     "EMAIL;TYPE=INTERNET;TYPE=WORK:ana@example.com.br\r\n"
     "TEL;TYPE=CELL:+55 11 95555-0101\r\n"
     "TEL;TYPE=WORK,FAX:+55 11 5555-0100\r\n"
     "ADR;TYPE=WORK:;;Rua das Flores\\, 100;S" +
         kATilde +
         "o Paulo;SP;01000-000;Brasil\r\n"
         "ORG:Souza & Filhos\\, Ltda.\r\n"
         "NOTE:Prefere fax\\nap\xC3\xB3s 14h\r\n"
         "CATEGORIES:Clientes,Fornecedores\r\n"
         "END:VCARD\r\n"
         "BEGIN:VCARD\r\n"
         "VERSION:3.0\r\n"
         "FN:Jo" +
         kATilde +
         "o Lima\r\n"
         "N:Lima;Jo" +
         kATilde +
         "o;;;\r\n"
         "TEL;TYPE=WORK;TYPE=FAX:+55 21 5555-0200\r\n"
         "CATEGORIES:Fornecedores,Clientes\r\n"
         "END:VCARD\r\n",
     {"Ana Souza|+55 11 55550100|Souza & Filhos, Ltda.|+55 11 95555-0101|ana.home@example.com|||Clientes,"
      "Fornecedores",
      "Jo" + kATilde + "o Lima|+55 21 55550200||||||Fornecedores,Clientes"},
     {},
     {2, 0, 0, 0, 0}},
    {"a 4.0: tel: URIs with quoted TYPE lists and PREF, the mailbox, UIDs, and a KIND:group card "
     "naming its members by urn:uuid:",
     "BEGIN:VCARD\r\n"
     "VERSION:4.0\r\n"
     "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
     "FN:Kim Park\r\n"
     "N:Park;Kim;;Dr.;\r\n"
     "ORG:Park Labs;Research\r\n"
     "TEL;VALUE=uri;TYPE=\"work,fax\";PREF=2:tel:+82-2-555-0100\r\n"
     "TEL;VALUE=uri;TYPE=fax;PREF=1:tel:+82-2-555-0199;ext=12\r\n"
     "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+82-2-555-0150\r\n"
     "TEL;VALUE=uri;TYPE=\"cell,voice\";PREF=1:tel:+82-10-5555-0150\r\n"
     "EMAIL;TYPE=work:kim@example.kr\r\n"
     "EMAIL;PREF=1:kim.park@example.kr\r\n"
     "X-FAX-MAILBOX:42\r\n"
     "CATEGORIES:Research\r\n"
     "END:VCARD\r\n"
     "BEGIN:VCARD\r\n"
     "VERSION:4.0\r\n"
     "UID:urn:uuid:0c1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b\r\n"
     "FN:Jo Lee\r\n"
     "TEL;VALUE=uri;TYPE=\"work,fax\":tel:+82-2-555-0200\r\n"
     "END:VCARD\r\n"
     "BEGIN:VCARD\r\n"
     "VERSION:4.0\r\n"
     "KIND:group\r\n"
     "FN:[Lab Team]\r\n"
     "UID:urn:uuid:9d2b8f4e-7a61-4c3b-b2a0-5e6f7d8c9b0a\r\n"
     "MEMBER:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
     "MEMBER:urn:uuid:0c1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b\r\n"
     "END:VCARD\r\n",
     {"Kim Park|+8225550199|Park Labs|+82-10-5555-0150|kim.park@example.kr|42|"
      "4fbe8971-0bc3-424c-9c26-36c3e1eff6b1|Research",
      "Jo Lee|+8225550200|||||0c1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b|"},
     {"Lab Team|2|4fbe8971-0bc3-424c-9c26-36c3e1eff6b1,0c1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b"},
     {3, 0, 0, 0, 0}},
    {"a 3.0 group card (X-ADDRESSBOOKSERVER-KIND) needs no fax number; one without a name is unreadable",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ed\r\nUID:E1\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nX-ADDRESSBOOKSERVER-KIND:Group\r\nN:Team;;;;\r\nFN:Team\r\n"
     "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:E1\r\nX-ADDRESSBOOKSERVER-MEMBER:URN:UUID:E2\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:[]\r\nMEMBER:urn:uuid:E1\r\nEND:VCARD\r\n",
     {"Ed|1|||||E1|"},
     {"Team|1|E1,E2"},
     {3, 1, 0, 0, 0}},

    // Lines.
    {"a fold inside a UTF-8 character joins it again; a tab folds too; a fold takes one blank only",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:J\xC3\r\n \xBCrgen\r\nTEL;TYPE=FAX:0\r\n\t30 1234\r\n"
     "ORG:Big\r\n  Co\r\nEND:VCARD\r\n",
     {"J" + kUUml + "rgen|030 1234|Big Co|||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"a UTF-8 byte-order mark is skipped",
     "\xEF\xBB\xBF"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\n",
     {"Anna|1||||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"names, parameters and type values in any case",
     "begin:vcard\r\nversion:3.0\r\nfn:Anna\r\nTel;Type=Fax:1\r\ntel;type=work,voice:2\r\nEnd:VCard\r\n",
     {"Anna|1||2||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"text between cards, blank lines and lines without a colon are passed over",
     "Exported contacts\r\n\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nthis line has no colon\r\n\r\n"
     "TEL;TYPE=FAX:1\r\nEND:VCARD\r\n-- end: of list --\r\n",
     {"A|1||||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"a 2.1 photo in base64 that ends with a blank line, its lines indented or not",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
     "    /9j/4AAQSkZJRgABAQEASABIAAD/4QBARXhpZgAATU0AKgAAAAgAAYdpAAQAAAABAAAAGgAAAAAA\r\n"
     "    AqACAAQAAAABAAAAAaADAAQAAAABAAAAAQAAAAD/2wBDAAEBAQEBAQEBAQEBAQEBAQEBAQE=\r\n"
     "\r\nTEL;WORK;FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:B\r\nPHOTO;BASE64;TYPE=GIF:\r\n"
     "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\r\n"
     "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\r\n"
     "\r\nTEL;FAX:2\r\nEND:VCARD\r\n",
     {"A|1||||||", "B|2||||||"},
     {},
     {2, 0, 0, 0, 0}},

    // Cards.
    {"a card the file ends before its END:VCARD is unreadable",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nTEL;TYPE=FAX:2\r\n",
     {"A|1||||||"},
     {},
     {1, 1, 0, 0, 0}},
    {"a card a BEGIN:VCARD breaks off is unreadable, and the card that begins is read",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL;TYPE=FAX:1\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nTEL;TYPE=FAX:2\r\nEND:VCARD\r\n",
     {"B|2||||||"},
     {},
     {1, 1, 0, 0, 0}},
    {"a 2.1 AGENT's card inside its card ends neither the card nor becomes a contact",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Wong;Amy\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Friday;Fred\r\n"
     "TEL;WORK;FAX:+1 213 555 1234\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Deeper\r\nEND:VCARD\r\nEND:VCARD\r\n"
     "TEL;WORK;FAX:+1 213 555 9999\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Bo\r\nAGENT:BEGIN:VCARD\r\nFN:Assistant\r\nTEL;FAX:3\r\nEND:VCARD\r\n"
     "TEL;FAX:4\r\nEND:VCARD\r\n",
     {"Amy Wong|+1 213 555 9999||||||", "Bo|4||||||"},
     {},
     {2, 0, 0, 0, 0}},

    // Names and escapes.
    {"the name: FN, else N as \"Given Family\", else ORG's first component; a card with none is unreadable",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:  \r\nN:Smith;John;Q;Dr.;Jr.\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Cher;;;\r\nTEL;TYPE=FAX:2\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Prince\r\nTEL;TYPE=FAX:3\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nORG:;Sales\r\nORG:ACME;Sales\r\nTEL;TYPE=FAX:4\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=FAX:5\r\nEMAIL:x@example.org\r\nEND:VCARD\r\n",
     {"John Smith|1||||||", "Cher|2||||||", "Prince|3||||||", "ACME|4|ACME|||||"},
     {},
     {5, 1, 0, 0, 0}},
    {"3.0 escapes are undone (a line break as the CR LF of Windows text); N and ORG split at the "
     "semicolons no backslash escapes",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Smith\\, Jones \\\\ Co\\nLtd\\: x\r\nORG:A\\;B;Dept\r\n"
     "TEL;TYPE=FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\;Neil;Pat\\,Sam\r\nTEL;TYPE=FAX:2\r\nEND:VCARD\r\n",
     {"Smith, Jones \\ Co\r\nLtd\\: x|1|A;B|||||", "Pat,Sam O;Neil|2||||||"},
     {},
     {2, 0, 0, 0, 0}},
    {"2.1 has no escapes but a semicolon's in a structured value",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:C:\\new\\, \\\\ \\;\r\nORG:A\\;B;Dept\r\nTEL;FAX:1\r\nEND:VCARD\r\n",
     {"C:\\new\\, \\\\ \\;|1|A;B|||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"categories: trimmed, brackets removed, escaped commas kept, empty ones dropped, each once",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL;TYPE=FAX:1\r\n"
     "CATEGORIES:[Clients], Suppliers ,,Clients,Rock\\, Pop\r\n"
     "CATEGORIES:[],Suppliers,VIP\r\nEND:VCARD\r\n",
     {"A|1||||||Clients,Suppliers,Rock, Pop,VIP"},
     {},
     {1, 0, 0, 0, 0}},

    // Numbers.
    {"the fax: TYPE=pref ranks as PREF=1; a bare PREF; the first of equals; else the first typed WORK; "
     "else the first; an empty one is passed over",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL;TYPE=FAX;PREF=2:2\r\nTEL;TYPE=FAX,PREF:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:B\r\nTEL;FAX:2\r\nTEL;PREF;HOME;FAX:1\r\nTEL;FAX;PREF:3\r\n"
     "END:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:C\r\nTEL;TYPE=fax;PREF=3:3\r\nTEL;TYPE=fax;PREF=1:1\r\n"
     "TEL;TYPE=fax;PREF=1:2\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:D\r\nTEL;TYPE=HOME,FAX:2\r\nTEL;TYPE=WORK,FAX:1\r\n"
     "TEL;TYPE=WORK,FAX:3\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:E\r\nTEL;TYPE=FAX;TYPE=PREF: \r\nTEL;TYPE=FAX:1\r\nTEL;TYPE=FAX:2\r\n"
     "END:VCARD\r\n",
     {"A|1||||||", "B|1||||||", "C|1||||||", "D|1||||||", "E|1||||||"},
     {},
     {5, 0, 0, 0, 0}},
    {"no fax number, one of dashes only, and one with a letter are counted; the mailbox with a "
     "letter is left empty",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Voice only\r\nTEL;TYPE=WORK:1\r\nTEL;TYPE=PAGER:2\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dashes\r\nTEL;TYPE=FAX:--\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Letters\r\nTEL;TYPE=FAX:+1 555 CALL-NOW\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mailbox\r\nTEL;TYPE=FAX:1\r\nX-FAX-MAILBOX:12a\r\n"
     "UID:URN:UUID:AB-1\r\nEND:VCARD\r\n",
     {"Mailbox|1|||||AB-1|"},
     {},
     {4, 0, 2, 1, 0}},

    // Quoted-printable and character sets.
    {"quoted-printable: a bare QUOTED-PRINTABLE, lower-case hex, a plain \"=\", and a soft break before a "
     "blank, which is the value's own",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;QUOTED-PRINTABLE;CHARSET=UTF-8:J=c3=bcrgen=\r\n M=C3=BCller\r\n"
     "ORG;ENCODING=QUOTED-PRINTABLE:1+1=2 =XY\r\nTEL;FAX:1\r\nEND:VCARD\r\n",
     {"J" + kUUml + "rgen M" + kUUml + "ller|1|1+1=2 =XY|||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"a 2.1 file whose value without CHARSET is no UTF-8 is Windows-1252 throughout; values with "
     "a CHARSET keep theirs",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:M\xC3\xBCller\r\nTEL;FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ren\xE9"
     "e\r\nORG;CHARSET=UTF-8:Caf\xC3\xA9\r\nTEL;FAX:2\r\nEND:VCARD\r\n",
     {"M\xC3\x83\xC2\xBCller|1||||||", "Ren" + kEAcute + "e|2|Caf" + kEAcute + "|||||"},
     {},
     {2, 0, 0, 0, 1252}},
    {"a 2.1 file whose values are UTF-8 stays UTF-8",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:M\xC3\xBCller\r\nTEL;FAX:1\r\nEND:VCARD\r\n",
     {"M" + kUUml + "ller|1||||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"ISO-8859-1, and a character set this program does not know: UTF-8 when the bytes are, else 8-bit",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1:Ren\xE9"
     "e\r\nORG;CHARSET=X-MAC-ROMAN:Caf\xC3\xA9\r\nTEL;FAX:1\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;CHARSET=KOI8-R:Ren\xE9"
     "e\r\nTEL;TYPE=FAX:2\r\nEND:VCARD\r\n",
     {"Ren" + kEAcute + "e|1|Caf" + kEAcute + "|||||", "Ren" + kEAcute + "e|2||||||"},
     {},
     {2, 0, 0, 0, 0}},
    {"3.0 is UTF-8: a byte that is none becomes U+FFFD, and the file is not read as 8-bit",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ren\xE9"
     "e\r\nTEL;TYPE=FAX:1\r\nEND:VCARD\r\n",
     {"Ren" + kReplacement + "e|1||||||"},
     {},
     {1, 0, 0, 0, 0}},
    {"behind a byte-order mark a 2.1 file is UTF-8 whatever it holds",
     "\xEF\xBB\xBF"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ren\xE9"
     "e\r\nTEL;FAX:1\r\nEND:VCARD\r\n",
     {"Ren" + kReplacement + "e|1||||||"},
     {},
     {1, 0, 0, 0, 0}},
};

// Turns each CR LF into LF by erasing the CR. The next search starts at the same index, which now
// holds the LF, so it moves on past it. For example, A, CR, LF, B becomes A, LF, B. Lone CRs and
// LFs are kept, as are line breaks written as escapes or quoted-printable text.
std::string WithLineFeedsOnly(std::string bytes) {
    // Comparing at with npos also ends the loop at once on input with no CR LF, which is returned
    // unchanged.
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at))
        bytes.erase(at, 1);
    return bytes;
}

// The parameter true feeds each file with LF alone; false feeds it as written, with CR LF.
class ReadCases : public ::testing::TestWithParam<bool> {};

TEST_P(ReadCases, GiveTheirContactsGroupsAndCounts) {
    // All cases run inside one test per parameter. SCOPED_TRACE adds the case's description to
    // every failure, so a mismatch still names its file.
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        // Only the input is converted; the expected values stay as written. A 3.0 \n escape must
        // therefore still give CR LF in the LF-only run.
        const vcard::ImportFile got =
            vcard::ReadFile(GetParam() ? WithLineFeedsOnly(c.bytes) : c.bytes, kRules);
        // Lines, from the test support, turns each contact or group into one bar-separated string,
        // so a whole list is compared in one expectation.
        EXPECT_EQ(Lines(got.contacts), c.contacts);
        // In the 3.0 group case the nameless KIND card is unreadable and not listed. Team keeps
        // both member UIDs, E2 included though no card has it, and its URN:UUID prefix is dropped
        // whatever its case.
        EXPECT_EQ(Lines(got.groups), c.groups);
        // Each counter is checked on its own, so a failure names the counter that differs.
        EXPECT_EQ(got.counts.cards, c.counts.cards);
        EXPECT_EQ(got.counts.unreadable, c.counts.unreadable);
        EXPECT_EQ(got.counts.noFaxNumber, c.counts.noFaxNumber);
        EXPECT_EQ(got.counts.badFaxNumber, c.counts.badFaxNumber);
        // This counter stays 0 for 8-bit text when each such value names its CHARSET, or when a
        // byte-order mark makes the file UTF-8.
        EXPECT_EQ(got.counts.readAsCodePage, c.counts.readAsCodePage);
    }
}

// The name generator gives the two runs the readable suffixes CrLf and LineFeedOnly in place of
// their index.
INSTANTIATE_TEST_SUITE_P(LineBreaks, ReadCases, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LineFeedOnly" : "CrLf"; });

// LooksLikeVCard judges the first line that holds text. A byte-order mark and lines that are blank
// or hold only spaces are skipped before it, BEGIN:VCARD matches in any case, and it needs no line
// end after it. Text before it, a longer name such as VCARDS, another type, a cut-off BEGIN:VC,
// empty input and line breaks alone are all rejected.
TEST(VCardLooksLike, BeginVCardFirst) {
    const struct {
        // Each input ends where its string ends, so "BEGIN:VCARD" with no line break checks the
        // end of the input.
        std::string bytes;
        bool vcard;
    } cases[] = {
        {"BEGIN:VCARD\r\nVERSION:3.0\r\n", true},
        {"\xEF\xBB\xBF\r\n  \r\n\nbegin:vCard\n", true},
        {"BEGIN:VCARD", true},
        {"Name,Fax\r\nBEGIN:VCARD\r\n", false},
        {"BEGIN:VCALENDAR\r\n", false},
        {"BEGIN:VCARDS\r\n", false},
        {"BEGIN:VC", false},
        {"", false},
        {"\r\n\r\n", false},
    };
    // The input is streamed on failure, since these cases have no description of their own to tell
    // them apart.
    for (const auto& c : cases)
        EXPECT_EQ(vcard::LooksLikeVCard(c.bytes), c.vcard) << c.bytes;
}

} // namespace
