// The program's skin on the application for a test's scope, in the form of
// the run's screen class, so that pictures and the clipping check see the
// paddings and fonts the user sees; the look goes again at the end.
#pragma once

#include "app/controls/SkinData.h"
#include "support/Screenshots.h"

#include <QApplication>

namespace lb::test {

class TSkinScope {
public:
    explicit TSkinScope(int face = 1)
    {
        TSkinData::Instance().Load(face, TSkinData::IsWideScreen(PrimaryScreenWidth()));
        TSkinData::Instance().ApplySkin(*qApp);
    }
    ~TSkinScope()
    {
        qApp->setStyleSheet(QString());
        qApp->setFont(QFont());
    }
    TSkinScope(const TSkinScope&) = delete;
    TSkinScope& operator=(const TSkinScope&) = delete;
};

} // namespace lb::test
