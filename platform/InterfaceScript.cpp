#include "platform/InterfaceScript.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace lb {

namespace {

// Our own texts for the standard buttons, used only when Qt's translation
// file is not installed; the source texts are Qt's own.
class TButtonTranslator : public QTranslator {
public:
    explicit TButtonTranslator(bool simplified)
        : Simplified_(simplified)
    {
    }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        struct TEntry {
            const char* Source;
            const char* Simplified;
            const char* Traditional;
        };
        static const TEntry entries[] = {
            {"OK", "确定", "確定"},
            {"Cancel", "取消", "取消"},
            {"&Yes", "是(&Y)", "是(&Y)"},
            {"&No", "否(&N)", "否(&N)"},
        };
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return QString();
        for (const TEntry& entry : entries)
            if (qstrcmp(sourceText, entry.Source) == 0)
                return QString::fromUtf8(Simplified_ ? entry.Simplified : entry.Traditional);
        return QString();
    }

private:
    bool Simplified_;
};

std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool SetInterfaceScript(bool simplified, const QString& translationsFolder)
{
    const QString folder =
        translationsFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : translationsFolder;
    auto qtTranslator = std::make_unique<QTranslator>();
    const bool fromQt = qtTranslator->load(simplified ? "qtbase_zh_CN" : "qtbase_zh_TW", folder);
    std::unique_ptr<QTranslator> next;
    if (fromQt)
        next = std::move(qtTranslator);
    else
        next = std::make_unique<TButtonTranslator>(simplified);
    if (Installed())
        QCoreApplication::removeTranslator(Installed().get());
    // Installing posts LanguageChange to every widget, which retranslates
    // the standard buttons of dialogs already open.
    QCoreApplication::installTranslator(next.get());
    Installed() = std::move(next);
    return fromQt;
}

} // namespace lb
