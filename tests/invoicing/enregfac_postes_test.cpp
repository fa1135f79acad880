// Whole invoice saves from several workstations at once on both engines: the take-over of
// pre-invoices and new invoices of jobs, in two sequences, get consecutive numbers with all that
// goes with them; a workstation killed in the middle of a save leaves nothing of it.
#include "savefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "invoicing/enregfac.h"
#include "reference/acomptes.h"
#include "schema/catalogue.h"

#include <QTemporaryDir>
#include <QUuid>

#include <QProcess>
#include <vector>

namespace {

const QDate Jour(2026, 6, 15);

class EnregFacPostes : public SaveTest
{
public:
    // Job "STATION-i" of two units for each invoice a station saves; the odd ones with their
    // pre-invoice of two lines, which both units carry.
    void affaires(const QString &poste, int n)
    {
        db::Transaction t(appli());
        for (int i = 0; i < n; ++i) {
            const QString numAff = QStringLiteral("%1-%2").arg(poste).arg(i, 2, 10, QLatin1Char('0'));
            const QString pf = i % 2 ? QStringLiteral("PF-") + numAff : QString();
            appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_Qte) VALUES (?, 'V', 'CLI', 2)",
                            {numAff});
            for (int u = 1; u <= 2; ++u)
                appli().execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_NumFact) "
                                "VALUES (?, ?, ?)",
                                {numAff, u, pf});
            if (pf.isEmpty())
                continue;
            appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_TypAff, "
                            "TFAC_MtHT) VALUES (?, ?, 'CLI', ?, 'SPE', 100)",
                            {pf, numAff, Jour});
            for (int l = 1; l <= 2; ++l)
                appli().execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Qte) "
                                "VALUES (?, ?, 1)",
                                {pf, l});
        }
        t.commit();
    }
    QStringList colonne(const QString &sql) const
    {
        auto d = autreAppli();
        auto rs = d->openRecordset(sql, {}, db::OpenMode::ReadOnly);
        QStringList l;
        for (; !rs->eof(); rs->moveNext())
            l.append(rs->value(0).toString());
        return l;
    }
    std::unique_ptr<QProcess> poste(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(ENREGFAC_WORKER));
        p->setArguments(QStringList{dossier, fichierAppli} + args);
        p->start();
        return p;
    }
};

// Eight workstations, four in each sequence, saving 25 invoices each (take-overs and new rows).
TEST_P(EnregFacPostes, HuitPostesEnMemeTemps)
{
    constexpr int Postes = 8, Chacun = 25;
    for (int i = 0; i < Postes; ++i)
        affaires(QStringLiteral("P%1").arg(i), Chacun);
    core::ctx().Db_Appli.reset(); // SQLite: no connection of ours in the way
    core::ctx().Db_Planning.reset();
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i)
        postes.push_back(poste({QString::number(Chacun), QString::number(1 + i % 2), Jour.toString(Qt::ISODate),
                                QStringLiteral("P%1").arg(i)}));
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    QStringList attendus;
    for (int i = 0; i < Postes / 2 * Chacun; ++i)
        attendus.append(QStringLiteral("2026") + QString::number(1 + i).rightJustified(5, '0'));
    for (int i = 0; i < Postes / 2 * Chacun; ++i)
        attendus.append(QStringLiteral("2026") + QString::number(50000 + i));
    EXPECT_EQ(colonne("SELECT TFAC_NumFact FROM TFAC ORDER BY TFAC_NumFact"), attendus);
    // Every pre-invoice became an invoice with its two lines, every unit and job followed.
    EXPECT_EQ(colonne("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact LIKE 'PF-%'"), QStringList{"0"});
    EXPECT_EQ(colonne("SELECT COUNT(*) FROM TFAC_DETAIL"), QStringList{QString::number(Postes * (Chacun / 2) * 2)});
    EXPECT_EQ(colonne("SELECT COUNT(*) FROM TAFF_DETAIL WHERE TAFF_DETAIL_NumFact NOT IN (SELECT TFAC_NumFact FROM "
                      "TFAC)"),
              QStringList{"0"});
    EXPECT_EQ(colonne("SELECT COUNT(*) FROM TAFF WHERE TAFF_Etat <> 'F'"), QStringList{"0"});
    EXPECT_EQ(colonne("SELECT COUNT(*) FROM TAFF_ETAT WHERE TAFF_ETAT_Code = 'F'"),
              QStringList{QString::number(Postes * Chacun)});
}

// A workstation killed after its take-over's writes, before the commit: nothing of it is left and
// the next save gets its number.
TEST_P(EnregFacPostes, UnPosteTueAuMilieuDeLEnregistrement)
{
    affaires(QStringLiteral("K"), 2);
    const QStringList avant = colonne("SELECT TFAC_NumFact || '|' || TFAC_DETAIL_NumLig FROM TFAC_DETAIL "
                                      "LEFT JOIN TFAC ON TFAC_NumFact = TFAC_DETAIL_NumFact ORDER BY 1") +
                              colonne("SELECT TAFF_DETAIL_NumFact FROM TAFF_DETAIL ORDER BY 1") +
                              colonne("SELECT TAFF_Etat FROM TAFF ORDER BY TAFF_Numaff");
    auto p = poste({"1", "1", Jour.toString(Qt::ISODate), "K", "tenir"});
    ASSERT_TRUE(p->waitForStarted());
    while (!p->canReadLine() && p->waitForReadyRead(60000)) {
    }
    ASSERT_EQ(p->readLine().trimmed().toStdString(), "tenu 202600001") << p->readAllStandardError().toStdString();
    p->kill();
    ASSERT_TRUE(p->waitForFinished(60000));
    const QStringList apres = colonne("SELECT TFAC_NumFact || '|' || TFAC_DETAIL_NumLig FROM TFAC_DETAIL "
                                      "LEFT JOIN TFAC ON TFAC_NumFact = TFAC_DETAIL_NumFact ORDER BY 1") +
                              colonne("SELECT TAFF_DETAIL_NumFact FROM TAFF_DETAIL ORDER BY 1") +
                              colonne("SELECT TAFF_Etat FROM TAFF ORDER BY TAFF_Numaff");
    EXPECT_EQ(apres, avant);
    EXPECT_EQ(colonne("SELECT COUNT(*) FROM TAFF_ETAT"), QStringList{"0"});
    // The same take-over again gets the number the killed one held.
    core::ctx().Db_Appli.reset();
    core::ctx().Db_Planning.reset();
    auto q = poste({"2", "1", Jour.toString(Qt::ISODate), "K"});
    ASSERT_TRUE(q->waitForFinished(60000));
    EXPECT_EQ(q->exitCode(), 0) << q->readAllStandardError().toStdString();
    EXPECT_EQ(colonne("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumAff = 'K-01'"), QStringList{"202600002"});
    EXPECT_EQ(colonne("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumAff = 'K-00'"), QStringList{"202600001"});
}

INSTANTIER_MOTEURS(EnregFacPostes);

// A receipts database the program's connection cannot reach (another engine): the allocation is
// written on its own connection, committed after the invoice's transaction, dropped with it.
TEST(EncaissementsJoints, OnAnotherEngineTheirOwnTransactionFollowsTheInvoices)
{
    const QString pg = qEnvironmentVariable("VOLSKAR_TEST_PG");
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server: set VOLSKAR_TEST_PG (scripts/pg-test-cluster.sh)";
    QTemporaryDir dir;
    auto appli = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("VOLSKAR.db"));
    const QString schemaEnc = QStringLiteral("enc_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    auto enc = db::Database::create(pg, schemaEnc);
    schema::createMissingTables(*enc, schema::Base::Encaissement);
    enc->execute("INSERT INTO TENC (TENC_NUMPIECE, TENC_TIERS, TENC_DatCrea) VALUES (1, 'CLI', ?)", {Jour});
    enc->execute("INSERT INTO TENC_DETAIL (TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, TENC_DETAIL_TYPE, "
                 "TENC_DETAIL_NumAff, TENC_DETAIL_Montant) VALUES (1, 1, 'A', 'J1', 100)");
    const auto type = [&] {
        return db::Database::open(pg, schemaEnc)->scalar("SELECT TENC_DETAIL_TYPE FROM TENC_DETAIL").toString();
    };
    for (const bool valide : {false, true}) {
        SCOPED_TRACE(valide ? "committed" : "rolled back");
        invoicing::EncaissementsJoints joints(*appli, enc.get());
        EXPECT_TRUE(joints.present());
        EXPECT_FALSE(joints.joint());
        {
            db::Transaction t(*appli);
            joints.commencer();
            reference::Affecter_Acptes_Recus(joints.base(), joints.prefixe(), "J1", "CLI", "F1", 100);
            if (valide) {
                t.commit();
                joints.valider();
            }
        }
        joints.abandonner();
        EXPECT_EQ(type(), valide ? "F" : "A");
    }
    enc.reset();
    db::Database::open(pg, schemaEnc)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schemaEnc));
}

} // namespace
