// The skin stored by the last run is the whole look of the next start: the
// window then looks exactly as it does after choosing that skin again.
#include "PaneTestSupport.h"

#include "app/settings/LoadSettings.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolders.h"

#include <QFile>
#include <QImage>

namespace lb {
namespace {

using namespace test;

// What a fresh process starts from: no skin loaded, no style sheet, the
// platform's font.
void ForgetTheLook()
{
    TSkinData::Instance().Clear();
    qApp->setStyleSheet(QString());
    qApp->setFont(QFont());
}

QImage Look(TMainForm& f)
{
    Pump(50);
    return f.grab().toImage();
}

TEST(SkinAtStartTest, TheStoredSkinIsAppliedWholeAtStart)
{
    const QString config = ProgramFolder() + QStringLiteral("/Config.ini");
    for (const int face : {1, 2}) {
        SCOPED_TRACE(face);
        QFile::remove(config);
        {
            TIniFile ini(config);
            WriteFace(ini, face);
        }
        ForgetTheLook();
        TStartupWindows w = StartWindow();
        TMainForm& f = *w.MainForm;
        const QImage atStart = Look(f);
        const QFont fontAtStart = QApplication::font();
        const QString sheetAtStart = qApp->styleSheet();
        f.SetFace(face);
        EXPECT_EQ(QApplication::font(), fontAtStart);
        EXPECT_EQ(qApp->styleSheet(), sheetAtStart);
        EXPECT_TRUE(Look(f) == atStart) << "the window changed when its own skin was chosen again";
        f.close();
    }
    QFile::remove(config);
}

} // namespace
} // namespace lb
