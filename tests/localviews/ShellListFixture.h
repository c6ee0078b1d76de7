// A private desktop plus helpers to make file lists and record what they report.
#pragma once

#include "localviews/ShellList.h"
#include "platform/MessageBox.h"

#include "support/ShellTestEnv.h"
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lb::test {

// One OnOperation event, with its arguments as the list gave them.
struct TReportedOperation {
    TJamShellOperations Code;
    QStringList Files;
    QString Destination;
};

// Gives each test its own environment and one record shared by the lists it makes, so events from
// two lists appear in the order they happened. The lists call back into the fixture and must not
// outlive it.
class ShellListFixture : public ::testing::Test {
protected:
    TShellTestEnv Env;
    std::vector<TReportedOperation> Reported;

    // The script is set for the whole process and would otherwise answer the boxes of the next
    // test.
    void TearDown() override { SetMessageBoxScript(nullptr); }

    // An empty path gives the list of Computer.
    std::unique_ptr<TJamShellList> MakeList(const QString& path)
    {
        auto list = std::make_unique<TJamShellList>();
        list->OnOperation = [this](QObject*, TJamShellOperations code, const QStringList& files, const QString& destination) {
            Reported.push_back({code, files, destination});
        };
        list->resize(500, 400);
        list->SetPath(path);
        return list;
    }
    // Answers every message box with `answer` and counts them.
    int* ScriptMessageBoxes(int answer)
    {
        // Shared by the script and Counter. The pointer returned stays valid until the next call,
        // which replaces both owners.
        auto count = std::make_shared<int>(0);
        SetMessageBoxScript([answer, count](const QString&, const QString&, TMsgType, TMsgButtons) {
            ++*count;
            return answer;
        });
        Counter = count;
        return count.get();
    }
    static int Row(const TJamShellList& list, const QString& caption) { return list.FindItem(caption); }
    static void Select(TJamShellList& list, const QStringList& captions)
    {
        // FindItem gives -1 for a caption the list lacks, so tests that depend on the selection
        // check its size.
        list.selectionModel()->clearSelection();
        for (const QString& caption : captions)
            list.SelectItem(list.FindItem(caption));
    }
    // Creates missing parents as well, and returns the path without a trailing slash.
    QString Folder(const QString& name) const
    {
        const QString path = Env.Work() + "/" + name;
        QDir().mkpath(path);
        return path;
    }

private:
    std::shared_ptr<int> Counter;
};

} // namespace lb::test
