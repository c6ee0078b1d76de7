#include "app/update/UpdateTrust.h"

namespace lb {

TTrust TTrust::BuiltIn()
{
    // The public half of the release signing key; its private half never
    // leaves the release machine.
    static const QByteArray releaseKey =
        QByteArray::fromHex("46f75ed2e3c302246c57a8b106ec0d49ebbc6613ba1e7a3821944008fc932b82");
    return TTrust(releaseKey, {});
}

} // namespace lb
