#include "platform/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace lb::test {
namespace {

// What a shown box makes of a text: the format of its label and the button
// that closes it.
TEST(MessageBox, OutsideTextIsShownAsPlainText)
{
    SetMessageBoxScript(nullptr);
    const QString name = QStringLiteral("<b>x</b><img src=\"file:///etc/hosts\">");
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == name)
                shown = label->text(), format = label->textFormat();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, name, QStringLiteral("t"), mtConfirmation, mbYesNo), IDNO);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, name);
}

// A short message still leaves its caption room beside a title bar's icon
// and buttons.
TEST(MessageBox, AShortMessageIsWideEnoughForItsCaption)
{
    SetMessageBoxScript(nullptr);
    const QString caption = QStringLiteral("Lanternbay");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("  URL地址错误 "), caption, mtError, mbOK), IDOK);
    const int captionWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
    EXPECT_GE(width, captionWidth + 150);
}

} // namespace
} // namespace lb::test
