// How long the site store takes with 5,000 sites in 100 groups: loading
// "ftp.dat" with the site tree built, and saving (sort, record names, write).
// Run by hand; prints the median of 5 runs as "sites_load_ms=N sites_save_ms=N".
#include "app/sites/SiteFile.h"
#include "app/sites/SiteTreeView.h"
#include "bench/BenchStats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using lb::bench::Median;

constexpr int Groups = 100;
constexpr int SitesPerGroup = 50;
constexpr int Runs = 5;

// Groups and sites added in reverse name order, so saving has sorting to do.
lb::TSiteStore MakeSites()
{
    lb::TSiteStore store;
    lb::TSiteNode* top = store.MakeTopNode();
    for (int g = Groups; g-- > 0;) {
        lb::TSiteNode* group = store.AddSiteNode(top, true, QStringLiteral("分组 %1").arg(g, 3, 10, QLatin1Char('0')));
        for (int s = SitesPerGroup; s-- > 0;) {
            auto site = std::make_unique<lb::TSiteNode>();
            site->Text = QStringLiteral("站点 %1-%2").arg(g).arg(s);
            site->Parent = group;
            site->Info.ServerName = QStringLiteral("ftp%1.example.com").arg(g * SitesPerGroup + s);
            site->Info.UserName = QStringLiteral("0A000000B1C2D3E4F5061728394A5B6C7D8E9F00");
            site->Info.Password = QStringLiteral("10000000A1B2C3D4E5F60718293A4B5C6D7E8F90");
            site->Info.Port = QStringLiteral("21");
            site->Info.RemotePath = QStringLiteral("/pub/data");
            site->Info.LocalPath = QStringLiteral("/home/user/下载");
            site->Info.Memo = QStringLiteral("备注");
            group->Children.push_back(std::move(site));
        }
    }
    return store;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ftp.dat"));
    std::vector<double> loads, saves;
    for (int run = 0; run < Runs; ++run) {
        lb::TSiteStore store = MakeSites();
        lb::TSiteFile file(path);
        QElapsedTimer timer;
        timer.start();
        if (!file.SaveSites(store))
            return 1;
        saves.push_back(timer.nsecsElapsed() / 1e6);

        lb::TbsSkinStroteTreeView tree;
        lb::TSiteStore loaded;
        timer.restart();
        if (file.LoadSites(loaded) != lb::TSiteLoad::slLoaded)
            return 1;
        tree.ShowStore(loaded);
        loads.push_back(timer.nsecsElapsed() / 1e6);
        if (loaded.Count() != 1 + Groups * (1 + SitesPerGroup))
            return 1;
    }
    std::printf("sites_load_ms=%.0f sites_save_ms=%.0f\n", Median(loads), Median(saves));
    return 0;
}
