/*
 * Fetches and judges the version description with the same functions as the update check, but
 * without messages. OnOffered is called only when the request finished and the verdict is Offered;
 * a fetch that cannot start is ignored.
 */
#include "app/update/UpdateProbe.h"

namespace lb {

TUpdateProbe::TUpdateProbe(TTrust trust, TUpdateSettings settings, QObject* parent)
    : QObject(parent), Trust(trust), Settings(std::move(settings)), Request(std::move(trust))
{
    Request.OnDone = [this](THttpOutcome outcome) {
        if (outcome == THttpOutcome::Done
            && JudgeDescription(VersionIniPath(), Trust.UpdateKey()) == TDescriptionVerdict::Offered && OnOffered)
            OnOffered();
    };
}

QString TUpdateProbe::VersionIniPath() const { return VersionIniFile(Settings.ProgramFolder); }

void TUpdateProbe::Start() { FetchDescription(Request, Settings); }

} // namespace lb
