// The yearly-number rule on its own: a series of another counter, range, table of held numbers,
// digits and table prefix than the custom jobs', on fresh databases of each engine (the custom
// jobs' numbering itself is tested with the job save).
#include "db/database.h"
#include "db/dberror.h"
#include "db/tabledefs.h"
#include "reference/numeroannuel.h"
#include "schema/catalogue.h"
#include "testsupport.h"

namespace {

using reference::RefusNumerotation;

const QDate Jour(2026, 6, 15);

class NumeroAnnuel : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            m_folder = testsupport::pgFolder();
            m_files = {testsupport::uniqueSchemaName(QStringLiteral("numa")),
                       testsupport::uniqueSchemaName(QStringLiteral("numb"))};
        } else {
            m_folder = m_tmp.path();
            m_files = {QStringLiteral("APPLI.db"), QStringLiteral("AUTRE.db")};
        }
        for (const QString &f : m_files) {
            auto d = db::Database::create(m_folder, f);
            for (const char *t : {"TSEQ", "TAFF", "TAFS"})
                d->tableDefs().createTable(*schema::find(schema::Base::Appli, QString::fromLatin1(t)));
        }
        m_base = db::Database::open(m_folder, m_files.at(0));
        m_autre = db::Database::open(m_folder, m_files.at(1));
    }
    void TearDown() override
    {
        m_base.reset();
        m_autre.reset();
        if (GetParam() == db::Engine::PostgreSQL)
            for (const QString &f : m_files)
                testsupport::dropSchema(f);
    }
    static void sequence(db::Database &d, const char *lettre, const QVariant &std)
    {
        d.execute("DELETE FROM TSEQ");
        d.execute("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, TSEQ_NumCourAffSTD) "
                  "VALUES ('2026', ?, 3, ?)",
                  {QString::fromLatin1(lettre), std});
    }
    // The standard jobs' series: from 5000 to 9999, numbers held in TAFS.
    static reference::SerieAnnuelle standard()
    {
        reference::SerieAnnuelle s;
        s.compteur = "TSEQ_NumCourAffSTD";
        s.debut = 5000;
        s.fin = 10000;
        s.table = "TAFS";
        s.colonne = "TAFS_NUMAFF";
        return s;
    }
    // The number taken in a transaction of its own, committed; the refusal's motive, else -1.
    static std::pair<QString, int> prendre(db::Database &d, const reference::SerieAnnuelle &s)
    {
        db::Transaction t(d, db::Transaction::Mode::Whole);
        try {
            const QString n = reference::Prendre_Numero_Annuel(d, Jour, s);
            t.commit();
            return {n, -1};
        } catch (const RefusNumerotation &r) {
            return {QString(), int(r.motif())};
        }
    }
    static qint64 compteur(db::Database &d, const char *colonne = "TSEQ_NumCourAffSTD")
    {
        return d.scalar(QStringLiteral("SELECT %1 FROM TSEQ").arg(QString::fromLatin1(colonne))).toLongLong();
    }

    testsupport::TempDir m_tmp;
    QString m_folder;
    QStringList m_files;
    std::unique_ptr<db::Database> m_base, m_autre;
};

TEST(NumeroAnnuelTexte, LettreEtDerniersChiffres)
{
    const struct {
        const char *lettre;
        qint64 compteur;
        int chiffres;
        const char *numero;
    } cas[] = {{"B", 7, 4, "B0007"}, {"B", 12345, 4, "B2345"}, {"K", 42, 6, "K000042"}, {"K", 1234567, 6, "K234567"}};
    for (const auto &c : cas)
        EXPECT_EQ(reference::Numero_Annuel(c.lettre, c.compteur, c.chiffres), c.numero) << c.compteur;
}

TEST_P(NumeroAnnuel, TheSeriesCounterRangeAndTable)
{
    const struct {
        const char *lettre;
        QVariant compteur;
        int motif; // -1: a number
        const char *numero;
        qint64 apres;
    } cas[] = {
        {"S", 5000, -1, "S5000", 5001},
        {"S", 9999, -1, "S9999", 10000},
        {"S", 10000, RefusNumerotation::DepassementTranche, "", 10000},
        {"S", 4999, RefusNumerotation::DepassementTranche, "", 4999}, // below the series
        {"S", QVariant(), RefusNumerotation::DepassementTranche, "", 0},
        {"", 5000, RefusNumerotation::SequenceAbsente, "", 5000},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.lettre) + " " + c.compteur.toString().toStdString());
        sequence(*m_base, c.lettre, c.compteur);
        const auto [numero, motif] = prendre(*m_base, standard());
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(motif, c.motif);
        EXPECT_EQ(compteur(*m_base), c.apres);
        // The other counter of the row never moves.
        EXPECT_EQ(compteur(*m_base, "TSEQ_NumCourAffFAB"), 3);
    }
}

TEST_P(NumeroAnnuel, NumbersHeldInTheSeriesTableArePassedOverOthersNot)
{
    sequence(*m_base, "S", 5000);
    // A custom job of that number does not hold it for the standard series; letter case is ignored.
    m_base->execute("INSERT INTO TAFF (TAFF_Numaff) VALUES ('S5000')");
    m_base->execute("INSERT INTO TAFS (TAFS_NUMAFF) VALUES ('s5001'), ('S5002')");
    EXPECT_EQ(prendre(*m_base, standard()).first, "S5000");
    EXPECT_EQ(prendre(*m_base, standard()).first, "S5003");
    EXPECT_EQ(compteur(*m_base), 5004);

    // Six digits: the held number is compared on six digits too.
    reference::SerieAnnuelle six = standard();
    six.chiffres = 6;
    m_base->execute("INSERT INTO TAFS (TAFS_NUMAFF) VALUES ('S005004')");
    EXPECT_EQ(prendre(*m_base, six).first, "S005005");
}

TEST_P(NumeroAnnuel, TheTablesOfAnotherDatabaseThroughItsPrefix)
{
    sequence(*m_base, "A", 5000);
    sequence(*m_autre, "B", 5000);
    m_autre->execute("INSERT INTO TAFS (TAFS_NUMAFF) VALUES ('B5000')");
    reference::SerieAnnuelle s = standard();
    s.prefixe = m_base->attach(*m_autre, "AUTRE");
    {
        db::Transaction t(*m_base, db::Transaction::Mode::Whole);
        EXPECT_EQ(reference::Prendre_Numero_Annuel(*m_base, Jour, s), "B5001");
        // A rollback gives the number back.
    }
    EXPECT_EQ(prendre(*m_base, s).first, "B5001");
    m_base->detach("AUTRE");
    EXPECT_EQ(compteur(*m_autre), 5002);
    EXPECT_EQ(compteur(*m_base), 5000);
}

TEST_P(NumeroAnnuel, RefusedOutsideATransactionAndWithNamesThatAreNoNames)
{
    sequence(*m_base, "S", 5000);
    try {
        reference::Prendre_Numero_Annuel(*m_base, Jour, standard());
        FAIL() << "no refusal";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrTransaction);
    }
    const auto abime = [](auto change) {
        reference::SerieAnnuelle s = standard();
        change(s);
        return s;
    };
    const reference::SerieAnnuelle mauvaises[] = {
        abime([](auto &s) { s.compteur = "TSEQ_NumCourAffSTD = 0; --"; }),
        abime([](auto &s) { s.table = "TAFS WHERE 1 = 1"; }),
        abime([](auto &s) { s.colonne = "TAFS_NUMAFF OR 1"; }),
        abime([](auto &s) { s.prefixe = "x; DROP TABLE TSEQ; ."; }),
        abime([](auto &s) { s.prefixe = "AUTRE"; }), // no dot
    };
    for (const auto &s : mauvaises) {
        db::Transaction t(*m_base, db::Transaction::Mode::Whole);
        try {
            reference::Prendre_Numero_Annuel(*m_base, Jour, s);
            ADD_FAILURE() << "accepted";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.number(), db::ErrBadName);
        }
    }
    EXPECT_EQ(compteur(*m_base), 5000);
}

std::string engineName(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

INSTANTIATE_TEST_SUITE_P(Engines, NumeroAnnuel, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         engineName);

} // namespace
