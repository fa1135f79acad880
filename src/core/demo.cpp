#include "core/demo.h"

#include "core/errors.h"
#include "core/password.h"
#include "core/rights.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

struct DemoModule {
    qint16 code;
    const char *file;
    schema::Base base;
    const char *product;
};

const DemoModule demoModules[] = {
    {1, "LURIMBAS.db", schema::Base::Stock, "LURIMBAS"},
    {2, "VOLSKAR.db", schema::Base::Appli, "VOLSKAR"},
    {3, "OSKEVARD.db", schema::Base::Planning, "OSKEVARD"},
    {4, "TELUMBRA.db", schema::Base::Devis, "TELUMBRA"},
    {5, "DRAQUINE.db", schema::Base::Achats, "DRAQUINE"},
    {7, "ENCAISSE.db", schema::Base::Encaissement, "ENCAISSE"},
};

// A few rows in every code table; the job states hold the six reserved ones and a user state.
void fillCodeTables(db::Database &d)
{
    const struct {
        const char *sql;
        QVariantList values;
    } rows[] = {
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre) VALUES (?, ?, ?)", {" ", "Nouvelle", 1}},
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre) VALUES (?, ?, ?)", {"N", "En cours", 2}},
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Bloque_Fact) VALUES (?, ?, ?, ?)",
         {"P", "Préfacturée", 3, true}},
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Bloque_Fact) VALUES (?, ?, ?, ?)",
         {"V", "Vérifiée", 4, true}},
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Bloque_Fact, TETAT_Bloque_DeStk) "
         "VALUES (?, ?, ?, ?, ?)",
         {"F", "Facturée", 5, true, true}},
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Bloque_Fact) VALUES (?, ?, ?, ?)",
         {"S", "Hors facturation", 6, true}},
        {"INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Bloque_BL, TETAT_Couleur) "
         "VALUES (?, ?, ?, ?, ?)",
         {"ATT", "En attente de pièces", 7, true, "255"}},
        {"INSERT INTO TSTAT1 (TSTAT1_CODE, TSTAT1_LIBELLE) VALUES (?, ?)", {"CAR", "Carrosserie"}},
        {"INSERT INTO TSTAT1 (TSTAT1_CODE, TSTAT1_LIBELLE) VALUES (?, ?)", {"EQU", "Équipement"}},
        {"INSERT INTO TSTAT2 (TSTAT2_CODE, TSTAT2_LIBELLE, TSTAT2_PERE) VALUES (?, ?, ?)",
         {"FRI", "Frigorifique", "CAR"}},
        {"INSERT INTO TSTAT2 (TSTAT2_CODE, TSTAT2_LIBELLE, TSTAT2_PERE) VALUES (?, ?, ?)",
         {"DIV", "Divers", "*"}},
        {"INSERT INTO TSTAT3 (TSTAT3_CODE, TSTAT3_LIBELLE, TSTAT3_PERE) VALUES (?, ?, ?)",
         {"NEUF", "Neuf", "*"}},
        {"INSERT INTO TCAL (TCAL_CODE, TCAL_NOM, TCAL_TEL, TCAL_MAIL) VALUES (?, ?, ?, ?)",
         {"JD", "Jean Dupuis", "02 99 00 00 01", "j.dupuis@example.org"}},
        {"INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES (?, ?, ?)",
         {"CAR", "Carrosserie", 0}},
        {"INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES (?, ?, ?)",
         {"HAY", "Contrôle hayon", 12}},
        {"INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE, TPAYS_Zone) VALUES (?, ?, ?)", {"F", "France", "EU"}},
        {"INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE, TPAYS_Zone) VALUES (?, ?, ?)",
         {"B", "Belgique", "EU"}},
        {"INSERT INTO TTRA (TTRA_Code, TTRA_Libelle) VALUES (?, ?)", {"ROUTIERS", "Routiers de l'Ouest"}},
        {"INSERT INTO TMTR (TMTR_CODE, TMTR_Libelle) VALUES (?, ?)", {"RO", "Route"}},
        {"INSERT INTO TMTR (TMTR_CODE, TMTR_Libelle) VALUES (?, ?)", {"EN", "Enlèvement"}},
        {"INSERT INTO TFIA (TFIA_Code, TFIA_libelle) VALUES (?, ?)", {"A", "Bon payeur"}},
        {"INSERT INTO TFIA (TFIA_Code, TFIA_libelle) VALUES (?, ?)", {"C", "À surveiller"}},
        {"INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES (?, ?)", {"GAR", "Garages"}},
        {"INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES (?, ?)", {"TRA", "Transporteurs"}},
        {"INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES (?, ?, ?, ?, ?)",
         {"30F", "30 jours FDM le 10", 30, true, 10}},
        {"INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES (?, ?, ?, ?, ?)",
         {"45N", "45 jours net", 45, false, 0}},
        {"INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES (?, ?, ?, ?, ?)",
         {"CPT", "Comptant", 0, false, 0}},
    };
    for (const auto &r : rows)
        d.execute(QString::fromUtf8(r.sql), r.values);
}

void fillAppli(db::Database &d)
{
    const char *vat[][3] = {{"1", "20", "445710"}, {"2", "5.5", "445712"}, {"3", "10", "445711"}};
    for (const auto &v : vat)
        d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES (?, ?, ?)"),
                  {QString::fromUtf8(v[0]), QString::fromUtf8(v[1]).toDouble(), QString::fromUtf8(v[2])});
    d.execute(QStringLiteral("INSERT INTO TIMP (TIMP_CODE, TIMP_libelle, TIMP_Detaille) VALUES (?, ?, ?)"),
              {QStringLiteral("706000"), QStringLiteral("Ventes de prestations"), false});
    d.execute(QStringLiteral("INSERT INTO TIMP (TIMP_CODE, TIMP_libelle, TIMP_Detaille) VALUES (?, ?, ?)"),
              {QStringLiteral("707000"), QStringLiteral("Ventes de marchandises"), true});
    fillCodeTables(d);
    const QVariantList bands[] = {{QStringLiteral("CAIS-ALU"), 10.0, 1250.0, 1190.0},
                                  {QStringLiteral("CAIS-ALU"), 50.0, 1150.0, 1090.0},
                                  {QStringLiteral("CAIS-ALU"), 9999.0, 1080.0, 1020.0}};
    for (const QVariantList &b : bands)
        d.execute(QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) "
                                 "VALUES (?, ?, ?, ?)"),
                  b);
    // Keyboard macros: one for every window, one for the customer window.
    const char *macros[][3] = {{"Imprimer la fenêtre", "*", "[ImpEcran]"},
                               {"Liste des clients", "FCLIVSK", "{F8}"}};
    for (const auto &m : macros)
        d.execute(QStringLiteral(
                      "INSERT INTO TMACRO (TMACRO_NomMacro, TMACRO_Form, TMACRO_Detail) VALUES (?, ?, ?)"),
                  {QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2])});
    const char *jobs[][8] = {
        {"A0101", "CARRO01", "M. Martin", "VL Martin 12", "2024-01-15",
         "Caisse frigorifique sur porteur 19 t", "Porteur 19 t", "AB-123-CD"},
        {"A0102", "TRANS02", "Mme Lefèvre", "Lot 7", "2024-02-03", "Plateau ridelles aluminium",
         "Semi-remorque", "EF-456-GH"},
        {"A0103", "CARRO01", "M. Martin", "VL Martin 14", "2024-03-11", "Hayon élévateur 1500 kg",
         "Fourgon 3,5 t", "IJ-789-KL"},
        {"A0104", "TRANS02", "M. Lefèvre", "Lot 9", "2023-12-20", "Réfection carrosserie après sinistre",
         "Tracteur routier", "MN-012-OP"},
    };
    for (const auto &j : jobs) {
        QVariantList row;
        for (const char *v : j)
            row.append(QString::fromUtf8(v));
        row[4] = QDate::fromString(row[4].toString(), Qt::ISODate);
        d.execute(
            QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_Contact, TAFF_CM, "
                           "TAFF_DatCrea, TAFF_LibOpe, TAFF_NatVeh, TAFF_Immatr) "
                           "VALUES (?, ' ', ?, ?, ?, ?, ?, ?, ?)"),
            row);
    }
    // A job waiting for parts: its state is a user state of the code table.
    d.execute(QStringLiteral("UPDATE TAFF SET TAFF_Etat = ? WHERE TAFF_Numaff = ?"),
              {QStringLiteral("ATT"), QStringLiteral("A0103")});
}

// The customer file: validated customers and others, a foreign one, one paying by bill of
// exchange on statement, an alert and a memo, two free fields labelled; contacts numbered 1, 2
// and 4 (number 3 free); a standard job of a customer.
void fillCustomers(db::Database &d)
{
    if (d.execute(
            QStringLiteral("UPDATE TPAR SET TPAR_CLIUSER1 = ?, TPAR_CLIUSER2 = ?, TPAR_SeuilFraisFac = ?"),
            {QStringLiteral("Flotte"), QStringLiteral("Réf. compta"), 150.0}) == 0)
        d.execute(QStringLiteral(
                      "INSERT INTO TPAR (TPAR_CLIUSER1, TPAR_CLIUSER2, TPAR_SeuilFraisFac, TPAR_IMPUTCLI, "
                      "TPAR_NumMinAffSTD, TPAR_AFFuser1, TPAR_AFFuser2, TPAR_CODTVA) "
                      "VALUES (?, ?, ?, '707000', 5000, '', '', '')"),
                  {QStringLiteral("Flotte"), QStringLiteral("Réf. compta"), 150.0});
    const QString columns = QStringLiteral(
        "TCLI_RS, TCLI_Adr1, TCLI_CodP, TCLI_Ville, TCLI_Pays, TCLI_RSFact, TCLI_AdrFact1, TCLI_CodPFact, "
        "TCLI_VilleFact, TCLI_Categ, TCLI_Fiabilite, TCLI_Valide, TCLI_TEL, TCLI_EMAIL, TCLI_CondPaie, "
        "TCLI_ModPaie, TCLI_TYPTRAIT, TCLI_Banque, TCLI_IBAN, TCLI_PCRemise, TCLI_TauxMDO, TCLI_USER1, "
        "TCLI_USER2, TCLI_Contact1, TCLI_DatCrea");
    const QStringList names = columns.split(QStringLiteral(", "));
    const QVariantList customers[] = {
        {"CARRO01", "Carrosserie Martin SARL"},
        {"TRANS02", "Transports Lefèvre & Fils"},
        {"ULTRAFROID",
         "Frigo Service Atlantique",
         "Parc d'activités",
         "29200",
         "Brest",
         "F",
         "Frigo Service Atlantique",
         "Parc d'activités",
         "29200",
         "Brest",
         "GAR",
         "A",
         true,
         "02 98 00 00 05",
         "atelier@frigo.example",
         "30F",
         "VIR",
         "",
         "Crédit Breton",
         "FR76 3000 4000 5000 6000 7000 800",
         2.5,
         52.5,
         "6 fourgons",
         "411FRIG",
         "Yann Le Goff",
         QDate(2018, 11, 20)},
        {"VANDAMME",
         "Belgafroid SPRL",
         "Rue de la Gare 8",
         "4000",
         "Liège",
         "B",
         "Belgafroid SPRL",
         "Rue de la Gare 8",
         "4000",
         "Liège",
         "TRA",
         "C",
         true,
         "+32 4 000 00 03",
         "info@belgafroid.example",
         "CPT",
         "VIR",
         "",
         "Banque Liégeoise",
         "BE71 0961 2345 6769",
         0.0,
         0.0,
         "",
         "411BELG",
         "",
         QDate(2021, 1, 11)},
        {"VOLTRANS",
         "Voltrans Logistique",
         "ZA des Landes",
         "44000",
         "Nantes",
         "F",
         "Voltrans Logistique",
         "BP 12",
         "44001",
         "Nantes Cedex",
         "TRA",
         "A",
         true,
         "02 40 00 00 02",
         "compta@voltrans.example",
         "45N",
         "TRT",
         "R",
         "Banque de l'Ouest",
         "",
         0.0,
         0.0,
         "40 semi-remorques",
         "411VOLT",
         "Anne Lefèvre",
         QDate(2020, 6, 15)},
        {"WAGNER",
         "Garage Wagner",
         "1 route de Vannes",
         "56000",
         "Vannes",
         "",
         "",
         "",
         "",
         "",
         "GAR",
         "C",
         false,
         "02 97 00 00 04",
         "",
         "",
         "",
         "",
         "",
         "",
         0.0,
         0.0,
         "",
         "",
         "",
         QDate(2023, 9, 1)},
        {"XAVIER",
         "Ambulances de l'Ouest",
         "3 place d'Armes",
         "35000",
         "Rennes",
         "F",
         "Ambulances de l'Ouest",
         "3 place d'Armes",
         "35000",
         "Rennes",
         "GAR",
         "A",
         true,
         "02 99 00 00 07",
         "",
         "30F",
         "PRE",
         "",
         "Banque Populaire",
         "",
         0.0,
         0.0,
         "9 VSL",
         "411AMBU",
         "Hélène Xavier",
         QDate(2022, 4, 8)},
        {"YVETOT",
         "Coopérative d'Yvetot",
         "Lieu-dit Kerhuel",
         "29000",
         "Quimper",
         "",
         "",
         "",
         "",
         "",
         "TRA",
         "C",
         QVariant(),
         "02 98 00 00 08",
         "",
         "",
         "",
         "",
         "",
         "",
         0.0,
         0.0,
         "",
         "",
         "",
         QDate(2024, 5, 17)},
    };
    QStringList marks;
    for (int i = 0; i <= names.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString insert =
        QStringLiteral("INSERT INTO TCLI (TCLI_Code, %1) VALUES (%2)").arg(columns, marks.join(", "));
    for (const QVariantList &c : customers) {
        if (c.size() == 2) // the customers of the demo jobs: a code and a name
            d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES (?, ?)"), c);
        else
            d.execute(insert, c);
    }
    d.execute(QStringLiteral("UPDATE TCLI SET TCLI_Alerte = ?, TCLI_MEMO = ? WHERE TCLI_Code = 'VOLTRANS'"),
              {QStringLiteral("Relancer avant toute nouvelle commande : retard de paiement."),
               QStringLiteral("Préfère être appelé le matin ; livraisons par le quai n° 3.")});
    const QVariantList contacts[] = {
        {QStringLiteral("ULTRAFROID"), 1, QStringLiteral("Yann Le Goff"), QStringLiteral("Gérant"),
         QStringLiteral("02 99 40 00 01"), QStringLiteral("06 00 00 00 01"),
         QStringLiteral("paul@martin.example")},
        {QStringLiteral("ULTRAFROID"), 2, QStringLiteral("Julie Martin"), QStringLiteral("Comptable"),
         QStringLiteral("02 99 40 00 11"), QString(), QStringLiteral("compta@martin.example")},
        {QStringLiteral("ULTRAFROID"), 4, QStringLiteral("Marc Rio"), QStringLiteral("Chef d'atelier"),
         QStringLiteral("02 99 40 00 14"), QStringLiteral("06 00 00 00 14"), QString()},
        {QStringLiteral("VOLTRANS"), 1, QStringLiteral("Anne Lefèvre"), QStringLiteral("Directrice"),
         QStringLiteral("02 40 00 00 02"), QStringLiteral("06 00 00 00 02"),
         QStringLiteral("anne@lefevre.example")},
        {QStringLiteral("XAVIER"), 1, QStringLiteral("Hélène Xavier"), QStringLiteral("Responsable flotte"),
         QStringLiteral("02 98 00 00 05"), QString(), QString()},
    };
    for (const QVariantList &c : contacts)
        d.execute(QStringLiteral(
                      "INSERT INTO TCLI_Contact (TCLI_Contact_Codcli, TCLI_Contact_Num, TCLI_Contact_Nom, "
                      "TCLI_Contact_Fonct, TCLI_Contact_Tel, TCLI_Contact_Portab, TCLI_Contact_Mail) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  c);
    d.execute(
        QStringLiteral(
            "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("5001"), QStringLiteral("CARRO01"), QStringLiteral("Contrôle annuel des hayons"),
         QDate(2024, 3, 1)});
}

// Quotes module: one quote file of a demo customer.
void fillDevis(db::Database &d)
{
    d.execute(
        QStringLiteral(
            "INSERT INTO TDOS (TDOS_NumDos, TDOS_Client, TDOS_Libelle, TDOS_DatCrea) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("D24001"), QStringLiteral("CARRO01"), QStringLiteral("Caisse frigorifique 20 m3"),
         QDate(2024, 1, 8)});
}

// Stock module: its parameters, one site, articles of each kind the exit rules tell apart
// (finished, plain, negative stock allowed, followed by batches, already below zero) and the
// earlier exits and reservation of the demo job A0101.
void fillStock(db::Database &d)
{
    d.execute(
        QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
        {false, false});
    d.execute(QStringLiteral("INSERT INTO TSITE (TSITE_CODE, TSITE_Libelle, TSITE_Inactif) VALUES (?, ?, ?)"),
              {QStringLiteral("ATL"), QStringLiteral("Atelier principal"), false});
    const QVariantList articles[] = {
        {QStringLiteral("CAIS-ALU"), QStringLiteral("Caisse aluminium 6 m"), QStringLiteral("F"), 4.0, 0.0,
         980.0, 12.0, false, 0.0, false},
        {QStringLiteral("TOLE-ALU2"), QStringLiteral("Tôle aluminium 2 mm"), QStringLiteral("M"), 120.0, 10.0,
         42.5, 15.0, false, 20.0, false},
        {QStringLiteral("VIS-M8"), QStringLiteral("Vis TH M8x25"), QStringLiteral("M"), 2000.0, 0.0, 0.08,
         20.0, true, 0.0, false},
        {QStringLiteral("HAYON-1500"), QStringLiteral("Hayon élévateur 1500 kg"), QStringLiteral("M"), 3.0,
         0.0, 3150.0, 8.0, false, 0.0, true},
        {QStringLiteral("JOINT-EPDM"), QStringLiteral("Joint EPDM au mètre"), QStringLiteral("M"), -2.0, 0.0,
         1.9, 10.0, false, 0.0, false},
    };
    for (const QVariantList &a : articles)
        d.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                           "TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, "
                           "TARTI_GESTLOTS, TARTI_UNST_LIB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'U')"),
            a);
    d.execute(QStringLiteral(
        "INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('HAYON-1500', 1, 3)"));
    const QVariantList movements[] = {
        {QStringLiteral("TOLE-ALU2"), QStringLiteral("E"), QDate(2024, 1, 5), 100.0, 42.5, QString(),
         QString()},
        {QStringLiteral("TOLE-ALU2"), QStringLiteral("S"), QDate(2024, 1, 20), 6.0, 48.875,
         QStringLiteral("A0101"), QStringLiteral("CARRO01")},
        {QStringLiteral("VIS-M8"), QStringLiteral("S"), QDate(2024, 1, 22), 200.0, 0.096,
         QStringLiteral("A0101"), QStringLiteral("CARRO01")},
    };
    for (const QVariantList &m : movements)
        d.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                           "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature, TMVTS_MAG1, TMVTS_site1) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, '', '      ', 'ATL')"),
            m);
    d.execute(
        QStringLiteral("INSERT INTO TMVTS_RESERVE (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                       "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature) VALUES (?, 'T', ?, 10, 'A0101', '', 'R')"),
        {QStringLiteral("TOLE-ALU2"), QDate(2024, 1, 18)});
}

} // namespace

bool creerFamilleDemo(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (info.exists()) {
        if (error)
            *error = QStringLiteral("%1 existe déjà : rien n'est modifié.").arg(folder);
        return false;
    }
    const QString family = info.absoluteFilePath() + QLatin1Char('/');
    const QString data = family + QStringLiteral("data/");
    if (!QDir().mkpath(data) || !QDir().mkpath(family + QStringLiteral("VOLSKAR"))) {
        if (error)
            *error = QStringLiteral("Impossible de créer %1").arg(family);
        return false;
    }
    try {
        auto routing = db::Database::create(family, QStringLiteral("DBPATH.db"));
        schema::createMissingTables(*routing, schema::Base::Path);
        db::Transaction t(*routing);
        for (const DemoModule &m : demoModules) {
            auto module = db::Database::create(data, QString::fromUtf8(m.file));
            schema::createMissingTables(*module, m.base);
            if (m.base == schema::Base::Appli) {
                fillAppli(*module);
                fillCustomers(*module);
                // The demo's administrator; its password is a demo value that the README gives.
                Creer_Administrateur(*module, QStringLiteral("ADMIN"), *Code_Mdp(QStringLiteral("DEMO")));
            }
            if (m.base == schema::Base::Stock)
                fillStock(*module);
            if (m.base == schema::Base::Devis)
                fillDevis(*module);
            routing->execute(
                QStringLiteral("INSERT INTO TPATH (TPATH_Code, TPATH_NOMMDB, TPATH_path, TPATH_PROD) "
                               "VALUES (?, ?, ?, ?)"),
                {m.code, QString::fromUtf8(m.file), data, QString::fromUtf8(m.product)});
        }
        t.commit();

        // The translation database lies with the first module's database; language 1 is English.
        auto trad = db::Database::create(data, QStringLiteral("BDTRAD.db"));
        schema::createMissingTables(*trad, schema::Base::Trad);
        const char *english[][2] = {{"&Clients    ", "&Customers    "},
                                    {"&Fiches clients", "&Customer files"},
                                    {"&Facturation    ", "&Invoicing    "},
                                    {"&Quitter", "&Quit"},
                                    {"Fichier clients inaccessible", "Customer file unavailable"}};
        for (const auto &e : english)
            trad->execute(QStringLiteral("INSERT INTO TTRAD (T_VALEUR, T_TRAD1) VALUES (?, ?)"),
                          {QString::fromUtf8(e[0]).trimmed(), QString::fromUtf8(e[1]).trimmed()});

        // The document base beside the stock database, and the revision history of the family.
        auto gressal = db::Database::create(data, QStringLiteral("GRESSAL.db"));
        schema::createMissingTables(*gressal, schema::Base::Gressal);
        auto evolution = db::Database::create(family, QStringLiteral("EvolutionV95.db"));
        schema::createMissingTables(*evolution, schema::Base::Evolution);
        evolution->execute(QStringLiteral("INSERT INTO TNUMAPPLI (NUMAPPLI, MODULE) VALUES (2, 'VOLSKAR')"));
        evolution->execute(
            QStringLiteral("INSERT INTO TEVOLUTION (NUMAPPLI, REVISION, DATE, DETAIL) VALUES (?, ?, ?, ?)"),
            {2, VOLSKAR_VERSION_REVISION, QDate::currentDate(),
             QStringLiteral("Première version de démonstration.")});
    } catch (const db::DbError &e) {
        if (error)
            *error = e.description();
        return false;
    } catch (const AppError &e) {
        if (error)
            *error = e.description();
        return false;
    }

    // The project's Word templates go with the program's database, its report layouts in the
    // family's layouts folder.
    const QDir templates(QStringLiteral(VOLSKAR_TEMPLATES_DIR));
    const QString layouts = family + QStringLiteral("templates/reports/");
    QDir().mkpath(layouts);
    for (const QFileInfo &f : QDir(templates.filePath(QStringLiteral("reports")))
                                  .entryInfoList({QStringLiteral("*.rpt.xml")}, QDir::Files))
        QFile::copy(f.absoluteFilePath(), layouts + f.fileName());
    for (const QFileInfo &f : QDir(templates.filePath(QStringLiteral("word")))
                                  .entryInfoList({QStringLiteral("*.dotx")}, QDir::Files))
        QFile::copy(f.absoluteFilePath(), data + f.fileName());

    QFile ini(family + QStringLiteral("MAVRILEK.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    ini.write("MIRE=ON\nSITE=\nCALENDRIER=0\n");
    return true;
}

} // namespace core
