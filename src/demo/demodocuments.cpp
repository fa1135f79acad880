#include "demo/demodocuments_p.h"

#include <QDir>
#include <QFile>

namespace demo {

void demoDocumentsAffaires(const QString &data, const QString &templates)
{
    const QDir affaires(templates + QStringLiteral("/word/affaires"));
    for (const QString &f : affaires.entryList(QDir::Files))
        QFile::copy(affaires.filePath(f), data + f);
}

} // namespace demo
