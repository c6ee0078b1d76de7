// How long the stored settings take: the site store with 5,000 sites in 100
// groups (loading "ftp.dat" with the site tree built, and saving: sort,
// record names, write), opening a quick-connect history of 5,000 records,
// and reading the keys of a Config.ini section of 32,000 keys.
// Run by hand; prints the median of 5 runs as "sites_load_ms=N
// sites_save_ms=N history_open_ms=N ini_section_32k_ms=N".
#include "app/crypto/AES.h"
#include "app/session/QuickConnectHistory.h"
#include "app/sites/SiteFile.h"
#include "app/sites/SiteTreeView.h"
#include "bench/BenchStats.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using lb::bench::Median;

// The builders and the checks after each timing share these sizes, so a changed value stays
// consistent. Groups times SitesPerGroup gives the 5,000 sites.
constexpr int Groups = 100;
constexpr int SitesPerGroup = 50;
constexpr int Runs = 5;
constexpr int HistoryRecords = 5000;
constexpr int SectionKeys = 32000;

// Groups and sites added in reverse name order, so saving has sorting to do.
lb::TSiteStore MakeSites()
{
    lb::TSiteStore store;
    lb::TSiteNode* top = store.MakeTopNode();
    // Counts down from 99 to 0: the test sees the old value and the body the lowered one. The loop
    // over sites does the same from 49.
    for (int g = Groups; g-- > 0;) {
        // Padded to three digits, so group 7 becomes "007" and sorts before "010" as text too. The
        // site names below are not padded.
        lb::TSiteNode* group = store.AddSiteNode(top, true, QStringLiteral("分组 %1").arg(g, 3, 10, QLatin1Char('0')));
        for (int s = SitesPerGroup; s-- > 0;) {
            // The site is built by hand, so its Parent has to be set here before the group takes
            // ownership of it.
            auto site = std::make_unique<lb::TSiteNode>();
            site->Text = QStringLiteral("站点 %1-%2").arg(g).arg(s);
            site->Parent = group;
            // A running number unique across groups: group 99, site 49 gives 99 * 50 + 49 = 4999.
            site->Info.ServerName = QStringLiteral("ftp%1.example.com").arg(g * SitesPerGroup + s);
            site->Info.UserName = QStringLiteral("0A000000B1C2D3E4F5061728394A5B6C7D8E9F00");
            site->Info.Password = QStringLiteral("10A27F467888D11C06EE090AB2DE4D8EC91584D6");
            site->Info.Port = QStringLiteral("21");
            site->Info.RemotePath = QStringLiteral("/pub/data");
            site->Info.LocalPath = QStringLiteral("/home/user/下载");
            site->Info.Memo = QStringLiteral("备注");
            group->Children.push_back(std::move(site));
        }
    }
    return store;
}

// A short write counts as failure too. The file closes on return, so its bytes are flushed before
// a benchmark reads them.
bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A Config.ini whose [Connect] section holds `HistoryRecords` records, each
// enciphered under `machineKey` as the quick-connect window stores them.
QByteArray HistoryFile(const QByteArray& machineKey)
{
    QByteArray data("[Load]\nFace=1\n[Connect]\n");
    for (int n = 1; n <= HistoryRecords; ++n) {
        const lb::TQuickConnectRecord record{QStringLiteral("ftp%1.example.com").arg(n), QStringLiteral("用户%1").arg(n),
            QStringLiteral("password%1").arg(n), QStringLiteral("21"), false};
        // The number n is part of the host, user and password, so no two records have the same
        // plain text.
        data += "ID" + QByteArray::number(n) + "=" + lb::AesEncryptString(lb::BuildRecord(record), machineKey) + "\n";
    }
    return data + "[Option]\nConnectPassive=1\n";
}

// Keys run from Key0 to Key31999. The key in [After] must not be counted: SectionMs accepts
// exactly 32,000.
QByteArray BigSectionFile()
{
    QByteArray data("[Big]\n");
    for (int n = 0; n < SectionKeys; ++n)
        data += "Key" + QByteArray::number(n) + "=value " + QByteArray::number(n) + "\n";
    return data + "[After]\nK=1\n";
}

// Times opening the file and loading the history. The key must be the one HistoryFile enciphered
// with. A wrong record count gives -1 instead of a time.
double HistoryOpenMs(const QString& path, const QByteArray& machineKey)
{
    QElapsedTimer timer;
    timer.start();
    lb::TIniFile ini(path, true);
    lb::TQuickConnectHistory history(ini, machineKey);
    history.LoadHistory();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return history.Count() == HistoryRecords ? elapsed : -1;
}

double SectionMs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    // Asks for "big" where the file has "[Big]", so the count only fits if section names match
    // regardless of case. The temporary TIniFile is destroyed within the timed span.
    const QStringList keys = lb::TIniFile(path).ReadSection(QStringLiteral("big"));
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return keys.size() == SectionKeys ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed; no display
    // is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ftp.dat"));
    std::vector<double> loads, saves;
    for (int run = 0; run < Runs; ++run) {
        // A new store each run, built before the clock starts, so each save gets the reverse order
        // again.
        lb::TSiteStore store = MakeSites();
        lb::TSiteFile file(path);
        QElapsedTimer timer;
        timer.start();
        if (!file.SaveSites(store))
            return 1;
        saves.push_back(timer.nsecsElapsed() / 1e6);

        lb::TbsSkinStroteTreeView tree;
        lb::TSiteStore loaded;
        // Restarted after the tree and the empty store exist, so only reading the file and showing
        // the sites are timed.
        timer.restart();
        if (file.LoadSites(loaded) != lb::TSiteLoad::slLoaded)
            return 1;
        tree.ShowStore(loaded);
        loads.push_back(timer.nsecsElapsed() / 1e6);
        // The top node, 100 groups and 5,000 sites: 1 + 100 * 51 = 5101.
        if (loaded.Count() != 1 + Groups * (1 + SitesPerGroup))
            return 1;
    }

    const QByteArray machineKey("0123456789ABCDEF");
    const QString historyPath = dir.filePath(QStringLiteral("history.ini"));
    const QString sectionPath = dir.filePath(QStringLiteral("section.ini"));
    // Both files are written once, ahead of the loop, which keeps enciphering the records out of
    // the timings.
    if (!WriteFile(historyPath, HistoryFile(machineKey)) || !WriteFile(sectionPath, BigSectionFile()))
        return 1;
    std::vector<double> historyOpens, sections;
    for (int run = 0; run < Runs; ++run) {
        historyOpens.push_back(HistoryOpenMs(historyPath, machineKey));
        sections.push_back(SectionMs(sectionPath));
        // A -1 ends the program here, so it never reaches a median.
        if (historyOpens.back() < 0 || sections.back() < 0)
            return 1;
    }
    std::printf("sites_load_ms=%.0f sites_save_ms=%.0f history_open_ms=%.0f ini_section_32k_ms=%.0f\n", Median(loads),
        Median(saves), Median(historyOpens), Median(sections));
    return 0;
}
