#pragma once
#include "FileIo.h"
#include "PhonebookImage.h"

#include <string>
#include <vector>

namespace pbengine {

// Gets back what a damaged phonebook still holds (pbtool recover).
//
// A damaged file does not open, and rightly: the program must not show damaged data. But most
// of it is usually sound, and each record blob carries its own checksum in the index, so the
// records can be judged one by one. Salvage reads every record that still passes its checks,
// from the newest valid header slot and, for what that state cannot give, from the state
// before the last change (the other slot). Rebuild then writes them into a new phonebook
// through the engine's ordinary calls, so the new file is one the engine made itself.
class PhonebookRecovery {
public:
    struct Salvaged {
        Record record;              // as the damaged file holds it (the file's own text units)
        bool previousState = false; // from the older slot: the newest version could not be read
        uint16_t newId = 0;         // its id in the new phonebook once Rebuild added it, else 0
    };
    struct Lost {
        uint16_t id = 0;
        uint8_t kind = 0; // as the index says; 0 when the index does not say a known kind
        std::u16string name;
        bool nameRead = false; // the name was readable (though not vouched for by a checksum)
        std::string reason;
    };
    struct DroppedMember {
        uint16_t group = 0; // ids in the damaged file
        uint16_t member = 0;
        std::string reason;
    };
    struct Result {
        bool readable = false; // a header slot led to an index; otherwise nothing could be read
        Format format = Format::New;
        uint16_t lastId = 0;                // the highest id the damaged file had handed out
        bool newestStateWhole = false;      // the newest state was read from its own slot and index
        std::vector<Salvaged> records;      // sorted by id
        std::vector<Lost> lost;             // sorted by id
        std::vector<DroppedMember> dropped; // memberships that could not be carried over
        std::vector<std::string> notes;     // what was found damaged, for the report

        // Everything came back: nothing lost, nothing older than the newest state.
        bool Complete() const;
    };

    // Reads the salvageable records of a file's bytes; never fails, at worst finds nothing.
    static Result Salvage(const uint8_t* data, size_t size);

    // Writes an empty phonebook of the result's format into `io` (an empty file) and adds the
    // salvaged records through EngineCore: in id order, keeping each id (ids between them are
    // used up by a placeholder that is added and removed again, as a removed record's id
    // would be), then each group's surviving members. A record the engine refuses moves to
    // `lost` with the reason. Answers PB_OK, or the engine's code when writing failed.
    static int Rebuild(Result& result, FileIo& io, uint64_t fileId);
};

} // namespace pbengine
