// Writes the standard jobs' template and the demo's documents of a standard job:
// standard_jobs_affmod_templates templates/word templates/word/affaires
#include "affmodstandard.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: standard_jobs_affmod_templates <templates folder> <documents folder>\n");
        return 2;
    }
    const auto dossier = [](const char *arg) -> QString {
        return QDir(QString::fromLocal8Bit(arg)).absolutePath() + QLatin1Char('/');
    };
    QString error;
    if (!affmodstd::ecrireModeles(dossier(argv[1]), dossier(argv[2]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
