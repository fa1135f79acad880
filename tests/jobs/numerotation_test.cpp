// The yearly number of a new job and the save that carries it.
#include "savefixture.h"

#include "core/context.h"
#include "db/dberror.h"
#include "forms/messages.h"
#include "jobs/numerotation.h"

#include <QMessageBox>
#include <QProcess>
#include <QSet>

namespace {

using jobs::IssueEnregistrement;

const QDate Jour(2026, 6, 15);

TEST(NumeroAffaire, LettreEtQuatreDerniersChiffres)
{
    const struct {
        const char *lettre;
        qint64 compteur;
        const char *numero;
    } cas[] = {{"B", 7, "B0007"}, {"B", 0, "B0000"}, {"B", 12345, "B2345"}, {"Z", 9999, "Z9999"}};
    for (const auto &c : cas)
        EXPECT_EQ(jobs::Numero_Affaire(c.lettre, c.compteur), c.numero) << c.compteur;
}

TEST(NumeroAffaire, FinDeTranche)
{
    EXPECT_EQ(jobs::finTrancheSurMesure(0), 10000);
    EXPECT_EQ(jobs::finTrancheSurMesure(-1), 10000);
    EXPECT_EQ(jobs::finTrancheSurMesure(5000), 5000);
    EXPECT_EQ(jobs::finTrancheSurMesure(32000), 10000);
}

class Numerotation : public SaveTest
{
public:
    int affaires() { return appli().scalar("SELECT COUNT(*) FROM TAFF").toInt(); }
    QVariant compteur(int annee = 2026)
    {
        return autreAppli()->scalar("SELECT TSEQ_NumCourAffFAB FROM TSEQ WHERE TSEQ_Annee = ?",
                                    {QString::number(annee)});
    }
    // A new job saved with its number: the job row and a row of its state history.
    jobs::ResultatEnregistrement enregistrer(int numMin = 0)
    {
        return jobs::Enregistrer_Nouvelle_Affaire(appli(), Jour, numMin, [this](const QString &n) {
            appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat) VALUES (?, 'S')", {n});
            appli().execute("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code) VALUES (?, 'S')", {n});
        });
    }
};

TEST_P(Numerotation, NumerosDuCompteur)
{
    const struct {
        const char *lettre;
        QVariant compteur;
        int numMin;
        IssueEnregistrement issue;
        const char *numero;
        qint64 apres;
        const char *message;
    } cas[] = {
        {"B", 7, 0, IssueEnregistrement::Enregistree, "B0007", 8, nullptr},
        {"B", 0, 0, IssueEnregistrement::Enregistree, "B0000", 1, nullptr},
        {"B", QVariant(), 0, IssueEnregistrement::Enregistree, "B0000", 1, nullptr},
        {"C", 9999, 0, IssueEnregistrement::Enregistree, "C9999", 10000, nullptr},
        {"C", 10000, 0, IssueEnregistrement::DepassementTranche, "", 10000,
         "Numérotation impossible (dépassement de tranche)"},
        {"C", 12345, 0, IssueEnregistrement::DepassementTranche, "", 12345,
         "Numérotation impossible (dépassement de tranche)"},
        {"D", 4999, 5000, IssueEnregistrement::Enregistree, "D4999", 5000, nullptr},
        {"D", 5000, 5000, IssueEnregistrement::DepassementTranche, "", 5000,
         "Numérotation impossible (dépassement de tranche)"},
        {"D", -1, 0, IssueEnregistrement::DepassementTranche, "", -1,
         "Numérotation impossible (dépassement de tranche)"},
        {"", 3, 0, IssueEnregistrement::SequenceAbsente, "", 3,
         "N° de séquence non défini pour l'année 2026"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.lettre) + " " + c.compteur.toString().toStdString());
        appli().execute("DELETE FROM TSEQ");
        appli().execute("DELETE FROM TAFF");
        appli().execute("DELETE FROM TAFF_ETAT");
        forms::testing::reset();
        sequence(2026, c.lettre, c.compteur);
        sequence(2027, "E", 0);
        const jobs::ResultatEnregistrement r = enregistrer(c.numMin);
        EXPECT_EQ(int(r.issue), int(c.issue));
        EXPECT_EQ(r.numero, c.numero);
        EXPECT_EQ(compteur().toLongLong(), c.apres);
        EXPECT_EQ(compteur(2027).toInt(), 0);
        const bool ecrite = c.issue == IssueEnregistrement::Enregistree;
        EXPECT_EQ(affaires(), ecrite ? 1 : 0);
        EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TAFF_ETAT").toInt(), ecrite ? 1 : 0);
        if (ecrite) {
            EXPECT_EQ(appli().scalar("SELECT TAFF_Numaff FROM TAFF").toString(), c.numero);
        }
        EXPECT_EQ(forms::testing::shownMessages(), c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(appli().transactionDepth(), 0);
    }
}

TEST_P(Numerotation, SansLigneDeLAnneeRienNEstEcrit)
{
    sequence(2025, "A", 12);
    sequence(2027, "C", 0);
    const jobs::ResultatEnregistrement r = enregistrer();
    EXPECT_EQ(int(r.issue), int(IssueEnregistrement::SequenceAbsente));
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"N° de séquence non défini pour l'année 2026"});
    EXPECT_EQ(affaires(), 0);
    EXPECT_EQ(compteur(2025).toInt(), 12);
}

TEST_P(Numerotation, UnePanneApresLaLigneDeLAffaireNeLaisseRien)
{
    sequence(2026, "B", 7);
    refuserInsertion("TAFF_DETAIL");
    const auto r = jobs::Enregistrer_Nouvelle_Affaire(appli(), Jour, 0, [this](const QString &n) {
        appli().execute("INSERT INTO TAFF (TAFF_Numaff) VALUES (?)", {n});
        appli().execute("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code) VALUES (?, 'S')", {n});
        appli().execute("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_NumAff) VALUES (?)", {n});
    });
    EXPECT_EQ(int(r.issue), int(IssueEnregistrement::ErreurEcriture));
    EXPECT_EQ(r.numero, "");
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus.at(0).endsWith("\n (modifiez ou annulez votre saisie)")) << vus.at(0).toStdString();
    EXPECT_EQ(affaires(), 0);
    EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TAFF_ETAT").toInt(), 0);
    EXPECT_EQ(compteur().toInt(), 7);
    EXPECT_EQ(appli().transactionDepth(), 0);
    // The next save takes the number that failure gave back.
    appli().execute("DROP TRIGGER vsk_refus_insertion" + QString(isPg() ? " ON TAFF_DETAIL" : ""));
    EXPECT_EQ(enregistrer().numero, "B0007");
}

TEST_P(Numerotation, UnePanneDuCompteurDonneLeMessageDesSequences)
{
    sequence(2026, "B", 7);
    // The counter is no number: its increment fails.
    appli().execute("DROP TABLE TSEQ");
    appli().execute("CREATE TABLE TSEQ (TSEQ_Annee VARCHAR(4), TSEQ_LettreAnnee VARCHAR(1))");
    appli().execute("INSERT INTO TSEQ VALUES ('2026', 'B')");
    const auto r = enregistrer();
    EXPECT_EQ(int(r.issue), int(IssueEnregistrement::ErreurSequence));
    const QStringList vus = forms::testing::shownMessages();
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus.at(0).startsWith("Erreur à la lecture de la table des séquences\n"))
        << vus.at(0).toStdString();
    EXPECT_EQ(affaires(), 0);
}

// A counter set back by hand: the numbers jobs hold are passed over, up to the range's end.
TEST_P(Numerotation, LesNumerosDejaPrisSontSautes)
{
    sequence(2026, "B", 7);
    appli().execute("INSERT INTO TAFF (TAFF_Numaff) VALUES ('B0007'), ('B0008'), ('B0010')");
    EXPECT_EQ(enregistrer().numero, "B0009");
    EXPECT_EQ(enregistrer().numero, "B0011");
    EXPECT_EQ(compteur().toInt(), 12);

    appli().execute("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 9998");
    appli().execute("INSERT INTO TAFF (TAFF_Numaff) VALUES ('B9998'), ('B9999')");
    EXPECT_EQ(int(enregistrer().issue), int(IssueEnregistrement::DepassementTranche));
    EXPECT_EQ(compteur().toInt(), 9998);
}

TEST_P(Numerotation, HorsTransactionLeNumeroEstRefuse)
{
    sequence(2026, "B", 7);
    try {
        jobs::Prendre_Numero_Affaire(appli(), Jour, 0);
        FAIL() << "no refusal";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrTransaction);
    }
    EXPECT_EQ(compteur().toInt(), 7);
}

// Another workstation holds the year's row: Retry/Cancel is asked while this one holds no lock,
// Cancel leaves nothing, Retry after the other's commit takes the number it left.
TEST_P(Numerotation, UnAutrePosteTientLeVerrou)
{
    sequence(2026, "B", 7);
    appli().setLockTimeout(200);
    auto autre = autreAppli();
    autre->beginTrans();
    EXPECT_EQ(autre->incrementCounter("TSEQ", "TSEQ_NumCourAffFAB", "TSEQ_Annee = ?", {"2026"}), 8);

    int questions = 0;
    auto cancel = jobs::Enregistrer_Nouvelle_Affaire(
        appli(), Jour, 0,
        [this](const QString &n) { appli().execute("INSERT INTO TAFF (TAFF_Numaff) VALUES (?)", {n}); },
        [&](jobs::EtapeVerrou etape, const core::ErrInfo &e) {
            ++questions;
            EXPECT_EQ(int(etape), int(jobs::EtapeVerrou::Numero));
            EXPECT_EQ(e.number, db::ErrLocked);
            EXPECT_EQ(appli().transactionDepth(), 0);
            return false;
        });
    EXPECT_EQ(int(cancel.issue), int(IssueEnregistrement::Annulee));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(affaires(), 0);

    questions = 0;
    auto retry = jobs::Enregistrer_Nouvelle_Affaire(
        appli(), Jour, 0,
        [this](const QString &n) { appli().execute("INSERT INTO TAFF (TAFF_Numaff) VALUES (?)", {n}); },
        [&](jobs::EtapeVerrou, const core::ErrInfo &) {
            // While the question is up this workstation holds nothing: the other one can write
            // and commit.
            if (++questions == 1) {
                autre->execute("INSERT INTO TAFF (TAFF_Numaff) VALUES ('B0007')");
                autre->commitTrans();
            }
            return true;
        });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(int(retry.issue), int(IssueEnregistrement::Enregistree));
    EXPECT_EQ(retry.numero, "B0008");
    EXPECT_EQ(compteur().toInt(), 9);
    EXPECT_EQ(affaires(), 2);
}

TEST_P(Numerotation, LesMessagesDeVerrou)
{
    const core::ErrInfo e{db::ErrLocked, "Verrouillée"};
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(jobs::Repeter_Verrou(jobs::EtapeVerrou::Numero, e));
    forms::testing::queueAnswer(QMessageBox::Retry);
    EXPECT_TRUE(jobs::Repeter_Verrou(jobs::EtapeVerrou::Numero, e));
    forms::testing::queueAnswer(QMessageBox::Retry);
    EXPECT_TRUE(jobs::Repeter_Verrou(jobs::EtapeVerrou::Ecriture, e));
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(jobs::Repeter_Verrou(jobs::EtapeVerrou::Ecriture, e));
    const QString numero = "(3260) : Une affaire est en train de s'enregistrer sur un autre poste\n"
                           " Attendez quelques instants puis cliquez sur Répéter\n"
                           "  sinon cliquez sur Annuler pour abandonner votre saisie";
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{numero, numero, "3260: Verrouillée", "3260: Verrouillée",
                           "ATTENTION: Votre affaire n'a pas été enregistrée."}));
}

// An existing job whose row another workstation holds: the question comes with the rows' lock
// message and no lock of this workstation's; Retry once it is free saves.
TEST_P(Numerotation, LAffaireTenueParUnAutrePoste)
{
    appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES ('B0003', 'avant')");
    appli().setLockTimeout(200);
    auto autre = autreAppli();
    autre->beginTrans();
    autre->execute("UPDATE TAFF SET TAFF_LibOpe = 'autre' WHERE TAFF_Numaff = 'B0003'");
    int questions = 0;
    const IssueEnregistrement issue = jobs::Enregistrer_Affaire(
        appli(),
        [this] {
            appli().execute("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code) VALUES ('B0003', 'P')");
            appli().execute("UPDATE TAFF SET TAFF_LibOpe = 'ici' WHERE TAFF_Numaff = 'B0003'");
        },
        [&](jobs::EtapeVerrou etape, const core::ErrInfo &e) {
            EXPECT_EQ(int(etape), int(jobs::EtapeVerrou::Ecriture));
            EXPECT_EQ(e.number, db::ErrLocked);
            EXPECT_EQ(appli().transactionDepth(), 0);
            if (++questions == 1)
                autre->rollback();
            return true;
        });
    EXPECT_EQ(int(issue), int(IssueEnregistrement::Enregistree));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(autreAppli()->scalar("SELECT TAFF_LibOpe FROM TAFF").toString(), "ici");
    EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TAFF_ETAT").toInt(), 1);
}

// Eight workstations creating 25 jobs each at once get 200 distinct, consecutive numbers.
TEST_P(Numerotation, HuitPostesEnMemeTemps)
{
    constexpr int Postes = 8, Chacun = 25;
    sequence(2026, "B", 0);
    core::ctx().Db_Appli.reset(); // SQLite: no connection of ours in the way
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(JOBS_SAVE_WORKER));
        p->setArguments({dossier, fichierAppli, QString::number(Chacun), "2026"});
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    auto d = autreAppli();
    auto rs =
        d->openRecordset("SELECT TAFF_Numaff FROM TAFF ORDER BY TAFF_Numaff", {}, db::OpenMode::ReadOnly);
    QStringList numeros;
    for (; !rs->eof(); rs->moveNext())
        numeros.append(rs->text("TAFF_Numaff"));
    QStringList attendus;
    for (int i = 0; i < Postes * Chacun; ++i)
        attendus.append(jobs::Numero_Affaire("B", i));
    EXPECT_EQ(numeros, attendus);
    EXPECT_EQ(compteur().toInt(), Postes * Chacun);
}

INSTANTIER_MOTEURS(Numerotation);

} // namespace
