#include "app/sites/SiteCredentials.h"

namespace lb {

QString StoredCredential(const TSiteCredentials& credentials, const QString& clear)
{
    return clear.isEmpty() ? QString() : credentials.Encipher(clear);
}

} // namespace lb
