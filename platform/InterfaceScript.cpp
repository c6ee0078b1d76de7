#include "platform/InterfaceScript.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace lb {

namespace {

// Our own texts for what Qt draws itself. Qt's translation files leave out
// the file dialog's type names ("Folder"), so those always come from here;
// the standard buttons only when Qt's file is not installed. The source
// texts and contexts are Qt's own.
class TOwnTextsTranslator : public QTranslator {
public:
    TOwnTextsTranslator(bool simplified, bool withButtons)
        : Simplified_(simplified)
        , WithButtons_(withButtons)
    {
    }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        struct TEntry {
            const char* Context;
            const char* Source;
            const char* Simplified;
            const char* Traditional;
            bool Button;
        };
        static const TEntry entries[] = {
            {"QPlatformTheme", "OK", "确定", "確定", true},
            {"QPlatformTheme", "Cancel", "取消", "取消", true},
            {"QPlatformTheme", "&Yes", "是(&Y)", "是(&Y)", true},
            {"QPlatformTheme", "&No", "否(&N)", "否(&N)", true},
            {"QAbstractFileIconProvider", "Folder", "文件夹", "文件夾", false},
            {"QAbstractFileIconProvider", "Drive", "驱动器", "驅動器", false},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式", "捷徑", false},
            {"QAbstractFileIconProvider", "Unknown", "未知", "未知", false},
            {"QAbstractFileIconProvider", "File", "文件", "文件", false},
        };
        for (const TEntry& entry : entries)
            if ((WithButtons_ || !entry.Button) && qstrcmp(context, entry.Context) == 0 &&
                qstrcmp(sourceText, entry.Source) == 0)
                return QString::fromUtf8(Simplified_ ? entry.Simplified : entry.Traditional);
        return QString();
    }

private:
    bool Simplified_;
    bool WithButtons_;
};

bool& SimplifiedScript()
{
    static bool simplified = true;
    return simplified;
}

std::vector<std::unique_ptr<QTranslator>>& Installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

bool SetInterfaceScript(bool simplified, const QString& translationsFolder)
{
    const QString folder =
        translationsFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : translationsFolder;
    auto qtTranslator = std::make_unique<QTranslator>();
    const bool fromQt = qtTranslator->load(simplified ? "qtbase_zh_CN" : "qtbase_zh_TW", folder);
    std::vector<std::unique_ptr<QTranslator>> next;
    if (fromQt)
        next.push_back(std::move(qtTranslator));
    // Installed last, asked first: it answers only what it holds.
    next.push_back(std::make_unique<TOwnTextsTranslator>(simplified, !fromQt));
    for (const auto& translator : Installed())
        QCoreApplication::removeTranslator(translator.get());
    // Installing posts LanguageChange to every widget, which retranslates
    // the standard buttons of dialogs already open.
    for (const auto& translator : next)
        QCoreApplication::installTranslator(translator.get());
    Installed() = std::move(next);
    SimplifiedScript() = simplified;
    return fromQt;
}

QLocale InterfaceLanguage()
{
    return SimplifiedScript() ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
                              : QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
}

} // namespace lb
