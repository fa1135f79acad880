#include "devisfixture.h"

#include "core/context.h"
#include "forms/messages.h"
#include "schema/catalogue.h"

namespace devistest {

Modules::Modules(db::Engine engine, bool avecPlanning)
{
    core::setContext(std::make_unique<core::Context>());
    forms::testing::reset();
    const auto make = [&](schema::Base base, const char *name) {
        std::unique_ptr<db::Database> d;
        if (engine == db::Engine::PostgreSQL) {
            const QString s = testsupport::uniqueSchemaName(QString::fromLatin1(name));
            m_schemas.append(s);
            d = db::Database::create(testsupport::pgFolder(), s);
        } else {
            d = db::Database::create(dir.path(), QString::fromLatin1(name) + ".db");
        }
        schema::createMissingTables(*d, base);
        return d;
    };
    stock = make(schema::Base::Stock, "stk");
    if (avecPlanning)
        planning = make(schema::Base::Planning, "pla");
}

Modules::~Modules()
{
    stock.reset();
    planning.reset();
    for (const QString &s : m_schemas)
        testsupport::dropSchema(s);
    forms::testing::reset();
    core::setContext(nullptr);
}

void Modules::article(const QString &code, const QString &type, const QVariant &sousType, bool pasDOF,
                      double pmp, double coeffRg, const QString &libelle)
{
    stock->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_PasDOF, "
        "TARTI_PMP, TARTI_COEFFRG) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {code, libelle.isEmpty() ? QString("Lib " + code) : libelle, type, sousType, pasDOF, pmp, coeffRg});
}

void Modules::lien(const QString &pere, const QString &fils, const QVariant &qte, const QString &variante,
                   int ordre, const QDate &debut, const QDate &fin)
{
    stock->execute("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_QTEUNI, "
                   "TLIEN_DebApplic, TLIEN_FinApplic) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {pere, variante, ordre ? ordre : ++m_ordre, fils, qte,
                    debut.isValid() ? QVariant(debut) : QVariant(),
                    fin.isValid() ? QVariant(fin) : QVariant()});
}

void Modules::operation(const QString &codart, const QString &section, double prep, double pie, int ordre)
{
    planning->execute(
        "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope, TGAM_TmpPrep, TGAM_TmpPie) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {codart, ordre ? ordre : ++m_ordre, section, QString("Op " + section), prep, pie});
}

void Modules::section(const QString &code, const QString &libelle, double cout)
{
    planning->execute("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient) VALUES (?, ?, ?)",
                      {code, libelle, cout});
}

QStringList Modules::matieres(const std::vector<jobs::LigneNom> &rows)
{
    QStringList l;
    for (const jobs::LigneNom &r : rows)
        l << QString("%1 %2 %3 %4/%5 #%6")
                 .arg(r.codart)
                 .arg(r.qte)
                 .arg(r.niv.toString(), r.codPereNiv1.toString(), r.codPereNiv2.toString(),
                      r.numord.toString());
    return l;
}

QStringList Modules::mo(const std::vector<jobs::LigneGam> &rows)
{
    QStringList l;
    for (const jobs::LigneGam &r : rows)
        l << QString("%1 %2").arg(r.codSec).arg(r.qteH);
    return l;
}

} // namespace devistest

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
