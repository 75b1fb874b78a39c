#pragma once
// The company directory's window without a server: its connection is a directory that answers
// every search with one person, and may say that its size limit cut the answer. Header only: the
// test links the directory window itself.
#include <memory>
#include <string>
#include <vector>

#include "directory/DirectoryConnection.h"
#include "ui/directory/CDirectoryDlg.h"

namespace testing_support {

class OnePersonDirectory : public pb::DirectoryConnection {
public:
    explicit OnePersonDirectory(bool sizeLimitHit = false) : sizeLimitHit_(sizeLimitHit) {}

    pb::DirectoryStatus Open(const pb::DirectoryUrl&, const pb::DirectorySettings&, std::string&) override {
        return pb::DirectoryStatus::Ok;
    }
    pb::DirectoryStatus SearchPage(const std::string&, pb::DirectoryScope, const std::string&,
                                   const std::vector<std::string>&, int, const std::string&,
                                   pb::DirectoryPage& page, std::string&) override {
        page.entries = {{"uid=ada,dc=example,dc=com",
                         {{"objectclass", {"inetOrgPerson"}},
                          {"cn", {"Ada Lovelace"}},
                          {"facsimiletelephonenumber", {"+44 20 7946 0001"}}}}};
        page.cookie.clear();
        page.sizeLimitHit = sizeLimitHit_;
        return pb::DirectoryStatus::Ok;
    }
    void AbandonPaging(const std::string&, pb::DirectoryScope, const std::string&,
                       const std::string&) override {}
    void Close() override {}

    // The directory window over this directory.
    class Window : public CDirectoryDlg {
    public:
        using CDirectoryDlg::CDirectoryDlg;
        bool sizeLimitHit = false; // set before Create

    protected:
        std::unique_ptr<pb::DirectoryConnection> MakeConnection() override {
            return std::make_unique<OnePersonDirectory>(sizeLimitHit);
        }
    };

private:
    bool sizeLimitHit_;
};

} // namespace testing_support
