/*
 * Turns each DirectoryStatus enumerator into its own name, so that test failures read as words.
 */
#pragma once
// A status by its name, so that a test's failure reads "TlsFailed", not "4".
#include "directory/DirectoryTypes.h"

namespace directory_test {

inline const char* StatusName(pb::DirectoryStatus status) {
    switch (status) {
    case pb::DirectoryStatus::Ok:
        return "Ok";
    case pb::DirectoryStatus::BadAddress:
        return "BadAddress";
    case pb::DirectoryStatus::Unreachable:
        return "Unreachable";
    case pb::DirectoryStatus::BindRefused:
        return "BindRefused";
    case pb::DirectoryStatus::TlsFailed:
        return "TlsFailed";
    case pb::DirectoryStatus::ConnectionLost:
        return "ConnectionLost";
    case pb::DirectoryStatus::TimedOut:
        return "TimedOut";
    case pb::DirectoryStatus::BaseNotFound:
        return "BaseNotFound";
    case pb::DirectoryStatus::ServerError:
        return "ServerError";
    case pb::DirectoryStatus::Cancelled:
        return "Cancelled";
    }
    // Reached only for a value outside the listed enumerators, for example an integer cast to
    // DirectoryStatus.
    return "?";
}

} // namespace directory_test
