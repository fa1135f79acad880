#include "ventes.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <QFile>
#include <iterator>

namespace {

struct Module {
    int code;
    const char *fichier;
    schema::Base base;
    const char *produit;
};
const Module Modules[] = {{1, "LURIMBAS.db", schema::Base::Stock, "LURIMBAS"},
                          {2, "VOLSKAR.db", schema::Base::Appli, "VOLSKAR"},
                          {3, "OSKEVARD.db", schema::Base::Planning, "OSKEVARD"},
                          {5, "DRAQUINE.db", schema::Base::Achats, "DRAQUINE"},
                          {7, "ENCAISSE.db", schema::Base::Encaissement, "ENCAISSE"}};

// Copies every row of the catalogue's tables of `base` from one database to the other.
void copier(db::Database &de, db::Database &vers, schema::Base base)
{
    for (const db::TableDef &def : schema::tablesOf(base)) {
        if (!de.tableDefs().exists(def.name))
            continue;
        QStringList noms, marques;
        for (const db::ColumnDef &c : def.columns) {
            noms.append(c.name);
            marques.append("?");
        }
        auto rs = de.openRecordset(QString("SELECT %1 FROM %2").arg(noms.join(", "), def.name));
        const QString insert =
            QString("INSERT INTO %1 (%2) VALUES (%3)").arg(def.name, noms.join(", "), marques.join(", "));
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList valeurs;
            for (const QString &n : noms)
                valeurs.append(rs->value(n));
            vers.execute(insert, valeurs);
        }
        // Rows copied with their counter values: the server's sequence starts after them.
        for (const db::ColumnDef &c : def.columns)
            if (c.type == db::FieldType::Counter)
                vers.scalar(QString("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                    "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                                .arg(def.name.toLower(), c.name.toLower()));
    }
}

db::Database &baseDu(int module)
{
    core::Context &c = core::ctx();
    switch (module) {
    case 1:
        return *c.Db_Stock;
    case 2:
        return *c.Db_Appli;
    case 3:
        return *c.Db_Planning;
    case 5:
        return *c.Db_Achats;
    default:
        return *c.Db_Encaissement;
    }
}

} // namespace

std::string nomMoteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

VentesFamily::VentesFamily(db::Engine engine)
    : m_engine(engine)
{
    exec("LURIMBAS.db", "DELETE FROM TSITE");
    if (isPg()) {
        for (const Module &m : Modules) {
            const QString nom = testsupport::uniqueSchemaName("ven");
            m_schemas.append(nom);
            auto serveur = db::Database::create(testsupport::pgFolder(), nom);
            schema::createMissingTables(*serveur, m.base);
            auto demo = db::Database::open(data(), m.fichier);
            copier(*demo, *serveur, m.base);
            setRoute(m.code, nom, testsupport::pgFolder(), m.produit);
        }
    }
    core::Init_Path();
    if (!core::Ouverture_Bases())
        ADD_FAILURE() << "the family's databases did not open";
    core::Context &c = core::ctx();
    if (c.Db_Appli) {
        c.Rs_TTVA = c.Db_Appli->openTable("TTVA");
        c.Rs_TTVA->setIndex("PrimaryKey");
    }
}

VentesFamily::~VentesFamily()
{
    core::ctx().closeAllDatabases();
    for (const QString &s : m_schemas)
        testsupport::dropSchema(s);
}

QString VentesFamily::dossier(int) const
{
    return isPg() ? testsupport::pgFolder() : data();
}

QString VentesFamily::fichier(int module) const
{
    for (int i = 0; i < int(std::size(Modules)); ++i)
        if (Modules[i].code == module)
            return isPg() ? m_schemas.at(i) : QString(Modules[i].fichier);
    return {};
}

std::unique_ptr<db::Database> VentesFamily::autreConnexion(int module) const
{
    return db::Database::open(dossier(module), fichier(module));
}

void VentesFamily::run(int module, const QString &sql, const QVariantList &params)
{
    baseDu(module).execute(sql, params);
}

QStringList VentesFamily::etat(int module, const QStringList &tables) const
{
    auto d = autreConnexion(module);
    QStringList lignes;
    for (const QString &table : tables) {
        auto rs = d->openTable(table);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList valeurs{table};
            for (int i = 0; i < rs->fieldCount(); ++i)
                valeurs.append(rs->value(i).toString());
            lignes.append(valeurs.join('|'));
        }
    }
    return lignes;
}

void VentesFamily::refuserAuCommit()
{
    db::Database &stock = baseDu(1);
    if (isPg()) {
        stock.execute("CREATE FUNCTION vsk_refus() RETURNS trigger LANGUAGE plpgsql AS "
                      "$$ BEGIN RAISE EXCEPTION 'refus au commit'; END $$");
        stock.execute("CREATE CONSTRAINT TRIGGER vsk_refus AFTER INSERT ON TMVTS DEFERRABLE INITIALLY "
                      "DEFERRED FOR EACH ROW EXECUTE FUNCTION vsk_refus()");
        return;
    }
    // A deferred reference that nothing satisfies: checked, and refused, at the commit.
    stock.execute("PRAGMA foreign_keys = ON");
    stock.execute("CREATE TABLE vsk_parent (id INTEGER PRIMARY KEY)");
    stock.execute("CREATE TABLE vsk_enfant (pid INTEGER REFERENCES vsk_parent (id) DEFERRABLE INITIALLY "
                  "DEFERRED)");
    stock.execute(
        "CREATE TRIGGER vsk_refus AFTER INSERT ON TMVTS BEGIN INSERT INTO vsk_enfant VALUES (1); END");
}

void VentesFamily::refuserEcriture(int module, const QString &table, const QString &operation)
{
    db::Database &d = baseDu(module);
    if (isPg()) {
        d.execute("CREATE OR REPLACE FUNCTION vsk_refus_ecriture() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION 'écriture refusée'; END $$");
        d.execute(QString("CREATE TRIGGER vsk_refus_%1 BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                          "vsk_refus_ecriture()")
                      .arg(operation, table));
        return;
    }
    d.execute(
        QString(
            "CREATE TRIGGER vsk_refus_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'écriture refusée'); END")
            .arg(operation, table));
}

void retirerCompteClients(db::Database &appli)
{
    const QString affaires = QStringLiteral("('A0170', 'A0171', 'A0172', 'A0173', 'A0174', 'A0175')");
    const QString compte = QStringLiteral("SELECT COUNT(*) FROM TAFF WHERE TAFF_Numaff IN %1");
    if (appli.scalar(compte.arg(affaires)).toInt() == 0)
        return;
    const db::ResultRows retirees =
        appli.readRows(QStringLiteral("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumAff IN %1").arg(affaires));
    appli.execute(QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact IN "
                                 "(SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumAff IN %1)")
                      .arg(affaires));
    for (const char *sql : {"DELETE FROM TFAC WHERE TFAC_NumAff IN %1",
                            "DELETE FROM TAFF_ETAT WHERE TAFF_ETAT_Numaff IN %1",
                            "DELETE FROM TAFF WHERE TAFF_Numaff IN %1"})
        appli.execute(QString::fromLatin1(sql).arg(affaires));
    appli.execute(QStringLiteral("DELETE FROM TCDP WHERE TCDP_CODE = '45M'"));
    // The series a yearly number belongs to: its year and its sequence (1 below TPAR_SeqFac2, 3 from
    // TPAR_SeqFac3 on when there is one, 2 otherwise).
    const db::ResultRows par = appli.readRows(QStringLiteral("SELECT TPAR_SeqFac2, TPAR_SeqFac3 FROM TPAR"));
    const int seq2 = par.isEmpty() ? 0 : par.value(0, 0).toInt(),
              seq3 = par.isEmpty() ? 0 : par.value(0, 1).toInt();
    const auto serie = [&](const QString &numero) -> QString {
        const int compteur = numero.right(5).toInt();
        const int sequence = seq3 > 0 && compteur >= seq3 ? 3 : seq2 > 0 && compteur >= seq2 ? 2 : 1;
        return numero.left(4) + QString::number(sequence);
    };
    QStringList enleves;
    for (int i = 0; i < retirees.size(); ++i)
        enleves.append(retirees.value(i, 0).toString());
    // Every later number of those series moves down by the numbers taken out before it, in the
    // order of the numbers, so that each lands on a number already freed.
    const db::ResultRows numeros = appli.readRows(QStringLiteral(
        "SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%' ORDER BY TFAC_NumFact"));
    for (int i = 0; i < numeros.size(); ++i) {
        const QString numero = numeros.value(i, 0).toString();
        if (numero.size() != 9 || numero.toLongLong() <= 0)
            continue;
        int avant = 0;
        for (const QString &e : enleves)
            avant += e.size() == 9 && serie(e) == serie(numero) && e < numero;
        if (avant == 0)
            continue;
        const QString nouveau =
            numero.left(4) + QStringLiteral("%1").arg(numero.right(5).toInt() - avant, 5, 10, QLatin1Char('0'));
        for (const char *colonne :
             {"TFAC.TFAC_NumFact", "TFAC.TFAC_NumFactRef", "TFAC_DETAIL.TFAC_DETAIL_NumFact",
              "TAFF_DETAIL.TAFF_DETAIL_NumFact", "TAFF_ACPTE.TAFF_ACPTE_NumFact"}) {
            const QStringList c = QString::fromLatin1(colonne).split(QLatin1Char('.'));
            appli.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.at(0), c.at(1)),
                          {nouveau, numero});
        }
    }
}

void retirerFacturesAnnexes(db::Database &appli)
{
    retirerCompteClients(appli);
    appli.execute("DELETE FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%' AND TFAC_NumFact NOT IN ("
                  "'202400001', '202400002', '202400006', '202400008', '202400009', '202400013', '202400018', "
                  "'202400022', '202400024', '202400026', '202600001', '202600002', '202600003', '202650000', "
                  // the same under their keys of before the numbering (numerosAnterieurs)
                  "'F24001', 'F24002', 'F24003', 'F24004', 'A24001', 'A24002', 'F24101', 'F24102', 'F24103', "
                  "'A24101', 'F24104')");
}

void numerosAnterieurs(VentesFamily &fam)
{
    retirerCompteClients(*core::ctx().Db_Appli);
    const char *const anciens[][2] = {
        {"202400001", "F24004"}, {"202400002", "F24001"}, {"202400003", "F24110"}, {"202400004", "F24151"}, {"202400005", "F24125"},
        {"202400006", "F24002"}, {"202400007", "F24126"}, {"202400008", "F24003"}, {"202400009", "A24001"}, {"202400010", "F24120"},
        {"202400011", "F24127"}, {"202400012", "F24160"}, {"202400013", "A24002"}, {"202400014", "A24052"}, {"202400015", "F24111"},
        {"202400016", "F24112"}, {"202400017", "F24113"}, {"202400018", "F24101"}, {"202400019", "F24052"}, {"202400020", "F24051"},
        {"202400021", "A24051"}, {"202400022", "F24102"}, {"202400023", "F24053"}, {"202400024", "F24103"}, {"202400025", "F24135"},
        {"202400026", "A24101"}, {"202400027", "F24136"}, {"202400028", "F24137"}, {"202400029", "F24138"}, {"202400030", "F24139"},
        {"202400031", "F24140"}, {"202600003", "F24104"},
    };
    const QString documents = fam.data() + QStringLiteral("DOC_VOLSKAR/");
    for (const auto &a : anciens) {
        const QString numero = QString::fromLatin1(a[0]), ancien = QString::fromLatin1(a[1]);
        for (const char *colonne : {"TFAC.TFAC_NumFact", "TFAC.TFAC_NumFactRef", "TFAC_DETAIL.TFAC_DETAIL_NumFact",
                                    "TAFF_DETAIL.TAFF_DETAIL_NumFact", "TAFF_ACPTE.TAFF_ACPTE_NumFact"}) {
            const QStringList c = QString::fromLatin1(colonne).split(QLatin1Char('.'));
            fam.run(2, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.at(0), c.at(1)), {ancien, numero});
        }
        fam.run(7, QStringLiteral("UPDATE TENC_DETAIL SET TENC_DETAIL_NumFact = ? WHERE TENC_DETAIL_NumFact = ?"),
                {ancien, numero});
        for (const QString &dossier : {fam.data(), documents})
            if (QFile::exists(dossier + numero.right(7) + QStringLiteral(".FAC")))
                QFile::rename(dossier + numero.right(7) + QStringLiteral(".FAC"), dossier + ancien + QStringLiteral(".FAC"));
    }
}
