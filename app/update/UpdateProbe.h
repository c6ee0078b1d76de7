// The check the main window runs by itself after a login: it fetches the
// version description quietly and says when it offers a signed newer
// program; a failure shows nothing.
#pragma once

#include "app/update/HttpRequest.h"
#include "app/update/UpdateCheck.h"

#include <QObject>

#include <functional>

namespace lb {

class TUpdateProbe : public QObject {
    Q_OBJECT
public:
    TUpdateProbe(TTrust trust, TUpdateSettings settings, QObject* parent = nullptr);

    // The description offers an update: the main window opens the update
    // window with ForceUpdate set.
    std::function<void()> OnOffered;

    // Starts a fetch unless one is running.
    void Start();
    bool Busy() const { return Request.Busy(); }

private:
    QString VersionIniPath() const;

    TTrust Trust;
    TUpdateSettings Settings;
    THttpRequest Request;
};

} // namespace lb
