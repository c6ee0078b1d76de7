// A label that opens an address (a web page, a new mail) through the
// desktop when clicked, underlined while the mouse is over it.
#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

namespace lb {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, const QUrl& url, QWidget* parent = nullptr);

    QUrl Url;
    // The script of the message shown when the desktop cannot open the link.
    bool SimpleLanguage = true;
    bool Underlined() const { return font().underline(); }

    // How every link reaches the desktop (tests replace it); false when the
    // desktop could not open the address.
    static std::function<bool(const QUrl&)> OpenUrl;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetUnderlined(bool value);
};

} // namespace lb
