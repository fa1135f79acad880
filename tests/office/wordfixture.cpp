#include "wordfixture.h"

#include "wordtemplates.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "office/pdfmail.h"
#include "schema/catalogue.h"
#include "word/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace schema {
db::TableDef signetsTable();
}

WordFamily::WordFamily(bool catalogue)
{
    QDir().mkpath(montres());
    QDir().mkpath(brouillons());
    core::Context &c = core::ctx();
    c.Rep_Appli = data();
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    c.Db_Appli = db::Database::open(data(), QStringLiteral("VOLSKAR.db"));
    c.Rs_TCLI = c.Db_Appli->openTable(QStringLiteral("TCLI"));
    c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    // Nothing is shown on the desktop; montrer() makes the programs copy what they are given.
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString());
    core::setReglage(QString::fromLatin1(office::cleVisionneusePdf), QString());
    core::setReglage(QString::fromLatin1(office::cleClientMail), QStringLiteral("true"));
    core::setReglage(QString::fromLatin1(office::cleBrouillonsMail), brouillons());
    miseEnPage(false);
    // The demo's catalogue file is replaced by the case's: none, or an empty one of its own.
    QFile::remove(root() + QStringLiteral("SIGNETS.db"));
    if (catalogue) {
        auto signets = db::Database::create(root(), QStringLiteral("SIGNETS.db"));
        signets->tableDefs().createTable(schema::signetsTable());
    }
}

WordFamily::~WordFamily()
{
    core::ctx().Obj_Word.reset();
}

QString WordFamily::modeles()
{
    // Written once for the run: the project's templates with their placeholders.
    static QTemporaryDir dossier;
    static const bool ecrits = wordtest::ecrireModeles(dossier.path() + QLatin1Char('/'), nullptr, true);
    return ecrits ? dossier.path() + QLatin1Char('/') : QString();
}

void WordFamily::montrer()
{
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte),
                     QString(QStringLiteral("cp -t ") + montres()));
    core::setReglage(QString::fromLatin1(office::cleVisionneusePdf),
                     QString(QStringLiteral("cp -t ") + montres()));
}

void WordFamily::miseEnPage(bool layout)
{
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), layout);
}

QStringList WordFamily::signets() const
{
    QStringList rows;
    auto d = db::Database::open(root(), QStringLiteral("SIGNETS.db"));
    auto rs =
        d->openRecordset(QStringLiteral("SELECT * FROM TSIGNETS ORDER BY SIGNETS_Appli, SIGNETS_nomdot, "
                                        "SIGNETS_nomsignet"));
    for (; !rs->eof(); rs->moveNext())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(rs->text(QStringLiteral("SIGNETS_Appli")),
                         rs->text(QStringLiteral("SIGNETS_nomdot")),
                         rs->text(QStringLiteral("SIGNETS_nomsignet")));
    return rows;
}

void WordFamily::sql(const QString &statement, const QVariantList &params)
{
    core::ctx().Db_Appli->execute(statement, params);
}

bool WordFamily::attendreFichier(const QString &path)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (QFileInfo(path).isFile() && QFileInfo(path).size() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

namespace wordtest {

QString textesParties(const QString &zip, const QString &prefix)
{
    QString all;
    for (const QString &part : partNames(zip))
        if (part.startsWith(prefix))
            all += Xml(zip, part).text();
    return all;
}

QString partieAvec(const QString &zip, const QString &prefix, const QString &text)
{
    for (const QString &part : partNames(zip))
        if (part.startsWith(prefix) && Xml(zip, part).text().contains(text))
            return part;
    return {};
}

QString texteSignet(const QString &docx, const QString &name)
{
    word::Application app;
    word::Document *doc = app.open(docx, true);
    if (!doc->bookmarks().exists(name))
        return QStringLiteral("<none>");
    return doc->bookmarks().range(name).text();
}

} // namespace wordtest
