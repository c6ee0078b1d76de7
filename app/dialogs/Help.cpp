/*
 * Builds the guide as one tall page of separately placed labels inside a scroll area, and runs it
 * modally. The constructor sets up the frame and scroll area, and MakePage turns each entry of
 * HelpLines into a styled label, working down the page with a running y. Pictures and links are
 * placed last, because their positions come from the finished lines. The script is fixed at
 * construction, so another language needs a new window.
 */
#include "app/dialogs/Help.h"

#include "app/controls/EffectImagePanel.h"
#include "app/controls/EffectLabel.h"
#include "app/dialogs/HelpPictures.h"
#include "app/dialogs/HelpText.h"
#include "app/dialogs/LinkLabel.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lb {

namespace {

constexpr int LineLeft = 8;
constexpr int LineWidth = 580;
constexpr int LineHeight = 22;
constexpr int SectionGap = 14;

const QColor Lime(0, 255, 0);
// The page's soft green and yellow for the raised copies of plain lines.
const QColor ProseInner(0xc4, 0xff, 0xc4);
const QColor ProseOuter(0xf8, 0xff, 0x9b);

// Title and headings are lime and the other lines take the soft colours, while everything but
// prose is bold. An hlSteps line is thus the mixed case: bold like a heading, coloured like prose.
// The font must be set before MakePage measures the caption.
void StyleLine(TepLabel& label, THelpLineStyle style)
{
    label.SetTransparent(true);
    label.SetText3D(true);
    label.SetMiddleTransparent(false);
    label.SetGradEffect(false);
    label.SetFontColor(Qt::blue);
    QFont lineFont = label.font();
    lineFont.setPixelSize(style == hlTitle ? 15 : 13);
    lineFont.setBold(style != hlProse);
    label.setFont(lineFont);
    const bool heading = style == hlHeading || style == hlTitle;
    label.SetInnerColor(heading ? Lime : ProseInner);
    label.SetOuterColor(heading ? Lime : ProseOuter);
}

} // namespace

THelpForm::THelpForm(bool simpleLanguage, QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    bsSkinScrollBox1 = new QScrollArea(panel);
    bsSkinScrollBox1->setObjectName(QStringLiteral("bsSkinScrollBox1"));
    bsSkinScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bsSkinScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bsSkinScrollBox1->setFrameShape(QFrame::NoFrame);
    // The page takes the scroll box's width, so no line runs under the bar.
    bsSkinScrollBox1->setWidgetResizable(true);
    bsSkinScrollBar1 = bsSkinScrollBox1->verticalScrollBar();
    bsSkinScrollBar1->setSingleStep(20);
    bsSkinScrollBar1->setPageStep(380);
    // MakePage creates bsSkinPanel1 with its layout, so it must run before setWidget, which needs
    // the finished page and takes ownership of it.
    MakePage(simpleLanguage);
    bsSkinScrollBox1->setWidget(bsSkinPanel1);
    (new QVBoxLayout(panel))->addWidget(bsSkinScrollBox1);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    resize(604, 382);
}

void THelpForm::MakePage(bool simpleLanguage)
{
    bsSkinPanel1 = new QWidget;
    bsSkinPanel1->setObjectName(QStringLiteral("bsSkinPanel1"));
    Panel1 = new TepImagePanel(bsSkinPanel1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->BevelOuter = bvNone;
    Panel1->Color = QColor(0xff, 0xff, 0xe1);
    epBitmap1 = new TepBitmap(this);
    epBitmap1->SetBitmap(QPixmap::fromImage(HelpWallpaperPicture()));
    Panel1->SetWallpaper(epBitmap1);

    // y is the top of the next new row, and lineEnd is the right edge of the text placed last,
    // where a run-on line continues.
    int y = 12;
    int lineEnd = LineLeft;
    for (const THelpLine& line : HelpLines()) {
        auto* label = new TepLabel(Panel1);
        label->setObjectName(QString::fromLatin1(line.Name));
        StyleLine(*label, line.Style);
        label->SetCaption(line.Text.In(simpleLanguage));
        // Lines only points to the labels, which Panel1 owns. Run-on lines are entered too, so
        // Line can find them by name.
        Lines.push_back(label);
        const int width = qMin(LineWidth, label->fontMetrics().horizontalAdvance(label->Caption()) + 6);
        // A run-on line goes back up to the row just placed and leaves y as it is. After an
        // ordinary line at y = 38, y is 60 and the run-on label sits at 60 - 22 = 38. It starts 4
        // pixels before lineEnd, so its right edge is lineEnd + width - 4. SectionStart has no
        // effect on such a line.
        if (line.RunsOn) {
            label->setGeometry(lineEnd - 4, y - LineHeight, width, LineHeight);
            lineEnd += width - 4;
            continue;
        }
        y += line.SectionStart ? SectionGap : 0;
        // The title's larger font gets 4 more pixels: starting at 12 it is 26 high, and the next
        // line begins at 38 unless it opens a section.
        const int height = LineHeight + (line.Style == hlTitle ? 4 : 0);
        label->setGeometry(LineLeft, y, width, height);
        lineEnd = LineLeft + width;
        y += height;
    }

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(QuickConnectPicture()));
    // The line must already have its font and geometry, since PlacePicture reads both. Picture and
    // line share the parent Panel1, so their coordinates agree.
    PlacePicture(Image1, Line(QuickConnectLine));
    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap::fromImage(DisconnectPicture()));
    PlacePicture(Image2, Line(DisconnectLine));

    y += SectionGap;
    HomeLink = new TLinkLabel(QString::fromLatin1(ProductHomePage), QUrl(QString::fromLatin1(ProductHomePage)), Panel1);
    HomeLink->setObjectName(QStringLiteral("HomeLink"));
    HomeLink->move(LineLeft + 2, y);
    MailLink = new TLinkLabel(QString::fromLatin1(ProductMailAddress),
                              QUrl(QStringLiteral("mailto:") + QString::fromLatin1(ProductMailAddress)), Panel1);
    MailLink->setObjectName(QStringLiteral("MailLink"));
    // HomeLink has not been resized to its text yet, so its size hint gives the width to step
    // over.
    MailLink->move(LineLeft + 2 + HomeLink->sizeHint().width() + 24, y);
    HomeLink->SimpleLanguage = simpleLanguage;
    MailLink->SimpleLanguage = simpleLanguage;
    for (QLabel* link : {static_cast<QLabel*>(HomeLink), static_cast<QLabel*>(MailLink)}) {
        link->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
        // Done after the style sheet is set; the page height below reads the height that results.
        link->adjustSize();
    }
    // The page is as long as its lines (the CJK font's height decides).
    const int pageHeight = y + HomeLink->height() + SectionGap;
    // The scroll area may stretch the page but not shrink it below this minimum, and that is what
    // makes a long page scroll.
    bsSkinPanel1->setMinimumSize(LineLeft + LineWidth, pageHeight);
    auto* pageLayout = new QVBoxLayout(bsSkinPanel1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Panel1);
}

// Returns null for an unknown name; PlacePicture accepts that and leaves the picture at its
// initial position.
TepLabel* THelpForm::Line(const char* name) const
{
    for (TepLabel* label : Lines)
        if (label->objectName() == QLatin1String(name))
            return label;
    return nullptr;
}

// Puts a 16 x 16 picture into the gap of three blanks of the line.
void THelpForm::PlacePicture(QLabel* picture, const TepLabel* line)
{
    picture->resize(16, 16);
    if (!line)
        return;
    const QString caption = line->Caption();
    // Without a gap this is -1, left(-1) is the whole caption, and the picture lands behind the
    // text.
    const int gap = caption.indexOf(QStringLiteral("   "));
    const QFontMetrics metrics(line->font());
    const int gapLeft = 2 + metrics.horizontalAdvance(caption.left(gap));
    const int gapWidth = metrics.horizontalAdvance(QStringLiteral("   "));
    // Centres the picture on the gap in both directions. For a line at (8, 38), 22 high, with 100
    // pixels of text before a gap 12 wide, x is 8 + 102 - 2 = 108 and y is 38 + 3 = 41.
    picture->move(line->x() + gapLeft + (gapWidth - 16) / 2, line->y() + (line->height() - 16) / 2);
}

int THelpForm::ShowModal()
{
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

// Other keys are not passed on to QDialog, so its own key handling does not run.
void THelpForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        reject();
}

int ShowHelpWindow(QWidget* owner, bool simpleLanguage)
{
    THelpForm form(simpleLanguage, owner);
    form.resize(606, 384);
    form.setWindowTitle(HelpCaption.In(simpleLanguage));
    return form.ShowModal();
}

} // namespace lb
