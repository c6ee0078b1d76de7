// A label that opens an address (a web page, a new mail) through the
// desktop when clicked, underlined while the mouse is over it.
#pragma once

#include <QLabel>
#include <QUrl>

namespace lb {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, const QUrl& url, QWidget* parent = nullptr);

    QUrl Url;
    bool Underlined() const { return font().underline(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetUnderlined(bool value);
};

} // namespace lb
