#include "savefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "schema/catalogue.h"

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void SaveBase::monter(db::Engine moteur)
{
    engine = moteur;
    if (isPg()) {
        REQUIRE_PG();
        dossier = testsupport::pgFolder();
        fichierAppli = testsupport::uniqueSchemaName(QStringLiteral("app"));
        fichierPlanning = testsupport::uniqueSchemaName(QStringLiteral("pla"));
    } else {
        dossier = tmp.path();
        fichierAppli = QStringLiteral("VOLSKAR.db");
        fichierPlanning = QStringLiteral("OSKEVARD.db");
    }
    {
        auto a = db::Database::create(dossier, fichierAppli);
        schema::createMissingTables(*a, schema::Base::Appli);
        auto p = db::Database::create(dossier, fichierPlanning);
        schema::createMissingTables(*p, schema::Base::Planning);
    }
    desktop::RunLog::setFolder(tmp.path());
    forms::testing::reset();
    auto c = std::make_unique<core::Context>();
    c->Rep_Appli = dossier;
    c->Nom_Appli = fichierAppli;
    c->Rep_Planning = dossier;
    c->Nom_Planning = fichierPlanning;
    c->Db_Appli = db::Database::open(dossier, fichierAppli);
    c->Db_Planning = db::Database::open(dossier, fichierPlanning);
    core::setContext(std::move(c));
}

void SaveBase::demonter()
{
    core::setContext(nullptr);
    forms::testing::reset();
    desktop::RunLog::setFolder(QString());
    if (isPg()) {
        if (!fichierAppli.isEmpty())
            testsupport::dropSchema(fichierAppli);
        if (!fichierPlanning.isEmpty())
            testsupport::dropSchema(fichierPlanning);
    }
}

db::Database &SaveBase::appli()
{
    return *core::ctx().Db_Appli;
}

db::Database &SaveBase::planning()
{
    return *core::ctx().Db_Planning;
}

void SaveBase::sequence(int annee, const QString &lettre, const QVariant &compteur)
{
    appli().execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, "
                                   "TSEQ_NumCourAffSTD) VALUES (?, ?, ?, 5000)"),
                    {QString::number(annee), lettre, compteur});
}

void SaveBase::heures(const QString &numAff, const QDate &date, const QString &codOpe, const QString &codSec,
                      double plan)
{
    planning().execute(QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                      "THEU_NbrHPlan) VALUES (?, ?, ?, ?, ?)"),
                       {date, codOpe, numAff, codSec, plan});
}

void SaveBase::calendrier(const QDate &debut, const QDate &fin, bool weekEnds)
{
    for (QDate d = debut; d <= fin; d = d.addDays(1)) {
        const bool travaille = d.dayOfWeek() <= 5;
        if (travaille || weekEnds)
            planning().execute(
                QStringLiteral("INSERT INTO TCAL (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES (?, ?, ?)"),
                {d, d.toString(QStringLiteral("ddd")).left(3), travaille ? 1.0 : 0.0});
    }
}

QStringList SaveBase::lignesHeures() const
{
    auto d = autrePlanning();
    auto rs =
        d->openRecordset(QStringLiteral("SELECT * FROM THEU ORDER BY THEU_NumAff, THEU_CODOPE, THEU_CODSEC, "
                                        "THEU_DATE"),
                         {}, db::OpenMode::ReadOnly);
    QStringList l;
    for (; !rs->eof(); rs->moveNext())
        l.append(rs->text("THEU_NumAff") + " " + rs->text("THEU_CODOPE") + " " + rs->text("THEU_CODSEC") +
                 " " + rs->toDate("THEU_DATE").toString(Qt::ISODate));
    return l;
}

void SaveBase::refuserDeplacement(const QString &codOpe)
{
    if (isPg()) {
        planning().execute(QStringLiteral("CREATE OR REPLACE FUNCTION vsk_refus_deplacement() RETURNS "
                                          "trigger LANGUAGE plpgsql AS $$ BEGIN "
                                          "IF NEW.theu_date <> OLD.theu_date AND OLD.theu_codope = '%1' THEN "
                                          "RAISE EXCEPTION 'panne injectée'; "
                                          "END IF; RETURN NEW; END $$")
                               .arg(codOpe));
        planning().execute(
            QStringLiteral("CREATE TRIGGER vsk_refus_deplacement BEFORE UPDATE ON THEU FOR EACH ROW "
                           "EXECUTE FUNCTION vsk_refus_deplacement()"));
        return;
    }
    planning().execute(
        QStringLiteral("CREATE TRIGGER vsk_refus_deplacement BEFORE UPDATE OF THEU_DATE ON THEU "
                       "WHEN OLD.THEU_CODOPE = '%1' BEGIN SELECT RAISE(ABORT, 'panne injectée'); END")
            .arg(codOpe));
}

void SaveBase::refuserInsertion(const QString &table)
{
    if (isPg()) {
        appli().execute(
            QStringLiteral("CREATE OR REPLACE FUNCTION vsk_refus_insertion() RETURNS trigger LANGUAGE "
                           "plpgsql AS $$ BEGIN RAISE EXCEPTION 'panne injectée'; END $$"));
        appli().execute(QStringLiteral("CREATE TRIGGER vsk_refus_insertion BEFORE INSERT ON %1 FOR EACH ROW "
                                       "EXECUTE FUNCTION vsk_refus_insertion()")
                            .arg(table));
        return;
    }
    appli().execute(QStringLiteral("CREATE TRIGGER vsk_refus_insertion BEFORE INSERT ON %1 BEGIN "
                                   "SELECT RAISE(ABORT, 'panne injectée'); END")
                        .arg(table));
}
