// Writes the demo's quote documents: make_devis_documents templates/devis
#include "devisdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    devistest::ecrireDocumentDevis(folder.filePath(QStringLiteral("00001_02.01")),
                                   QStringLiteral("0100001_02"));
    devistest::ecrireDocumentDevis(folder.filePath(QStringLiteral("00002_01.01")),
                                   QStringLiteral("0100002_01"));
    return 0;
}
