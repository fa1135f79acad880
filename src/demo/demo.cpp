#include "demo/demo.h"

#include "demo/demoachats_p.h"
#include "demo/demoaffstd_p.h"
#include "demo/demodevisstd_p.h"
#include "demo/demoacomptes_p.h"
#include "demo/demoavancement_p.h"
#include "demo/demolivraisons_p.h"
#include "demo/demobom_p.h"
#include "demo/democalcul_p.h"
#include "demo/democlasseurs_p.h"
#include "demo/democreationfac_p.h"
#include "demo/demoencours_p.h"
#include "demo/demoencoursstd_p.h"
#include "demo/demoenregfac_p.h"
#include "demo/democustomers_p.h"
#include "demo/demodepenses_p.h"
#include "demo/demodevis_p.h"
#include "demo/demoforfaits_p.h"
#include "demo/demogammes_p.h"
#include "demo/demodocuments_p.h"
#include "demo/demoavoirs_p.h"
#include "demo/demofactdocs_p.h"
#include "demo/demofacadresse_p.h"
#include "demo/demofacforfaits_p.h"
#include "demo/demofactures_p.h"
#include "demo/demofichesclients_p.h"
#include "demo/demofraisfac_p.h"
#include "demo/demofacturesmail_p.h"
#include "demo/demojobs_p.h"
#include "demo/demolignesfac_p.h"
#include "demo/demonumerotation_p.h"
#include "demo/demonumfact_p.h"
#include "demo/demoimports_p.h"
#include "demo/demosoldeaffaire_p.h"
#include "demo/demototauxfac_p.h"
#include "demo/demoprefactures_p.h"
#include "demo/demoreglements_p.h"
#include "demo/demostdlignes_p.h"
#include "demo/demostdnomenc_p.h"
#include "demo/demostdreservations_p.h"
#include "demo/demotraites_p.h"
#include "demo/demotva_p.h"
#include "demo/demoajustements_p.h"
#include "demo/demoverification_p.h"
#include "demo/demovault_p.h"
#include "demo/demovehicules_p.h"
#include "demo/demoventes_p.h"
#include "demo/demoexports_p.h"
#include "core/errors.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"
#include "vault/vault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace demo {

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
        {"INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES (?, ?)", {"REP", "Carrossiers réparateurs"}},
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

void fillParametres(db::Database &d);

// The program's database as an installation leaves it: VAT codes, accounting imputations, code
// tables and the general parameters with their yearly counters.
void baseAppli(db::Database &d)
{
    // The code E at 0 % for sales outside the country (a VAT code is one character).
    // Each with the account of the VAT given back on a cash discount, as the sales ledger posts it.
    const char *vat[][4] = {{"1", "20", "445710", "445719"},
                            {"2", "5.5", "445712", "445718"},
                            {"3", "10", "445711", "445717"},
                            {"E", "0", "445700", "445709"}};
    for (const auto &v : vat)
        d.execute(
            QStringLiteral(
                "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc) VALUES (?, ?, ?, ?)"),
            {QString::fromUtf8(v[0]), QString::fromUtf8(v[1]).toDouble(), QString::fromUtf8(v[2]),
             QString::fromUtf8(v[3])});
    d.execute(QStringLiteral("INSERT INTO TIMP (TIMP_CODE, TIMP_libelle, TIMP_Detaille) VALUES (?, ?, ?)"),
              {QStringLiteral("706000"), QStringLiteral("Ventes de prestations"), false});
    d.execute(QStringLiteral("INSERT INTO TIMP (TIMP_CODE, TIMP_libelle, TIMP_Detaille) VALUES (?, ?, ?)"),
              {QStringLiteral("707000"), QStringLiteral("Ventes de marchandises"), true});
    // The accounts of the carriage, the invoicing fee and the cash discount the parameters name.
    const char *autres[][2] = {{"665000", "Escomptes accordés"},
                               {"708500", "Ports et frais accessoires facturés"},
                               {"708800", "Frais de facturation"}};
    for (const auto &a : autres)
        d.execute(
            QStringLiteral("INSERT INTO TIMP (TIMP_CODE, TIMP_libelle, TIMP_Detaille) VALUES (?, ?, ?)"),
            {QString::fromUtf8(a[0]), QString::fromUtf8(a[1]), false});
    fillCodeTables(d);
    fillParametres(d);
}

void fillAppli(db::Database &d)
{
    const QVariantList bands[] = {{QStringLiteral("CAIS-ALU"), 10.0, 1250.0, 1190.0},
                                  {QStringLiteral("CAIS-ALU"), 50.0, 1150.0, 1090.0},
                                  {QStringLiteral("CAIS-ALU"), 9999.0, 1080.0, 1020.0}};
    for (const QVariantList &b : bands)
        d.execute(QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) "
                                 "VALUES (?, ?, ?, ?)"),
                  b);
    const QVariantList moreBands[] = {{QStringLiteral("PLATEAU-6M"), 5.0, 2400.0, 0.0},
                                      {QStringLiteral("PLATEAU-6M"), 20.0, 2250.0, 2190.0}};
    for (const QVariantList &b : moreBands)
        d.execute(QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) "
                                 "VALUES (?, ?, ?, ?)"),
                  b);
    // Discount rates of the garages and the hauliers (the repairers have none); a 0 % rate asks before
    // it applies.
    const QVariantList rates[] = {{QStringLiteral("GAR"), QStringLiteral("A"), 5.0, 8.0},
                                  {QStringLiteral("GAR"), QStringLiteral("B"), 0.0, 3.0},
                                  {QStringLiteral("TRA"), QStringLiteral("A"), 10.0, 12.5}};
    for (const QVariantList &r : rates)
        d.execute(QStringLiteral("INSERT INTO TREMI (TREMI_CATEG, TREMI_CLREM, TREMI_PC1, TREMI_PC2) "
                                 "VALUES (?, ?, ?, ?)"),
                  r);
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
    // This year's job numbers taken by the story.
    d.execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 105, TSEQ_NumCourAffSTD = 5003 "
                             "WHERE TSEQ_Annee = ?"),
              {QString::number(QDate::currentDate().year())});
}

// The parameter record: a company header and two free fields of custom jobs; the yearly
// counters of this year and of the next two years, no number taken.
void fillParametres(db::Database &d)
{
    d.execute(
        QStringLiteral(
            "INSERT INTO TPAR (TPAR_Ver, TPAR_TITRESOC, TPAR_ADR1, TPAR_CODP, TPAR_VILLE, TPAR_DatEchQual, "
            "TPAR_AFFuser1, TPAR_AFFuser2, TPAR_CLIUSER1, TPAR_CLIUSER2, TPAR_CODTVA, TPAR_IMPUTCLI, "
            "TPAR_IMPUTDEFMO, TPAR_NumMinAffSTD, TPAR_LIBDEV1, TPAR_COEFFDEV, "
            "TPAR_AFFUSER1_LIB, TPAR_AFFUSER1_TYP, TPAR_AFFUSER1_LNG, TPAR_AFFUSER1_DEC, "
            "TPAR_AFFUSER2_LIB, TPAR_AFFUSER2_TYP, TPAR_AFFUSER2_LNG, TPAR_AFFUSER2_DEC, "
            "TPAR_AffUserX1_LIB, TPAR_IMPUTPORT, TPAR_IMPUTFraisFac, TPAR_ImputESC) "
            "VALUES (?, ?, ?, ?, ?, ?, '', '', '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "'708500', '708800', '665000')"),
        {core::versionProgramme(),
         QStringLiteral("Carrosserie Volskar"),
         QStringLiteral("12 rue des Forges"),
         QStringLiteral("35000"),
         QStringLiteral("Rennes"),
         QDate(QDate::currentDate().year() + 1, 6, 30),
         QStringLiteral("1"),
         QStringLiteral("707000"),
         QStringLiteral("706000"),
         5000,
         QStringLiteral("EUR"),
         0.0,
         QStringLiteral("Charge utile"),
         QStringLiteral("N"),
         15,
         0,
         QStringLiteral("Couleur caisse"),
         QStringLiteral("C"),
         30,
         0,
         QStringLiteral("Isotherme")});
    const int year = QDate::currentDate().year();
    for (int i = 0; i < 3; ++i)
        d.execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, "
                                 "TSEQ_NumCourAffSTD) VALUES (?, ?, ?, ?)"),
                  {QString::number(year + i), QString(QChar(u'A' + (year + i - 2024 + 26 * 4) % 26)), 0,
                   5000});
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
    // The customers of the demo jobs, not validated yet, whose documents print an address, made
    // through the customer check. The body shop is of the repairers' category, which has no rates:
    // its class-A plateau is invoiced without discount. The haulier is a good payer among the
    // hauliers, whose rates give no discount on its screws, sheets and harnesses.
    const QStringList court = {
        QStringLiteral("TCLI_Code"), QStringLiteral("TCLI_RS"),    QStringLiteral("TCLI_Adr1"),
        QStringLiteral("TCLI_CodP"), QStringLiteral("TCLI_Ville"), QStringLiteral("TCLI_Pays"),
        QStringLiteral("TCLI_TEL"),  QStringLiteral("TCLI_Categ"), QStringLiteral("TCLI_Fiabilite")};
    enregistrerFicheClient(d, court,
                           {"CARRO01", "Carrosserie Martin SARL", "8 avenue du Général Leclerc", "35200",
                            "Rennes", "F", "02 99 00 00 01", "REP", "A"});
    enregistrerFicheClient(d, court,
                           {"TRANS02", "Transports Lefèvre & Fils", "14 route de Lorient", "56100", "Lorient",
                            "F", "02 97 00 00 02", "TRA", "A"});
    for (const QVariantList &c : customers)
        enregistrerFicheClient(d, QStringList{QStringLiteral("TCLI_Code")} + names, c);
    // Every customer's billing name and address are its own unless it has other ones.
    d.execute(QStringLiteral("UPDATE TCLI SET TCLI_RSFact = TCLI_RS, TCLI_AdrFact1 = TCLI_Adr1, "
                             "TCLI_CodPFact = TCLI_CodP, TCLI_VilleFact = TCLI_Ville "
                             "WHERE COALESCE(TCLI_RSFact, '') = ''"));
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
            "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, TAFS_DatCrea, "
            "TAFS_Site) VALUES (?, ?, ?, ?, ?, 'ATL')"),
        {QStringLiteral("5001"), QStringLiteral("CARRO01"), QStringLiteral("Carrosserie Mar"),
         QStringLiteral("Contrôle annuel des hayons"), QDate(2024, 3, 1)});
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

// The stock module's parameters (batches and locations managed) and its two sites.
void baseStock(db::Database &d)
{
    d.execute(
        QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
        {true, true});
    const QVariantList sites[] = {{QStringLiteral("ATL"), QStringLiteral("Atelier principal"), false},
                                  {QStringLiteral("DEP"), QStringLiteral("Dépôt"), false}};
    for (const QVariantList &site : sites)
        d.execute(
            QStringLiteral("INSERT INTO TSITE (TSITE_CODE, TSITE_Libelle, TSITE_Inactif) VALUES (?, ?, ?)"),
            site);
}

// Stock module: articles of each kind the exit rules tell apart (finished, plain, negative stock
// allowed, followed by batches, already below zero), the earlier exits and reservation of the
// demo job A0101, and the places of the stock: the batch article's three batches at two places,
// the sheet kept by location only, the screws with no location row yet.
void fillStock(db::Database &d)
{
    const QVariantList articles[] = {
        {QStringLiteral("CAIS-ALU"), QStringLiteral("Caisse aluminium 6 m"), QStringLiteral("F"), 4.0, 0.0,
         980.0, 12.0, false, 0.0, false},
        {QStringLiteral("TOLE-ALU2"), QStringLiteral("Tôle aluminium 2 mm"), QStringLiteral("M"), 120.0, 10.0,
         42.5, 15.0, false, 20.0, false},
        {QStringLiteral("VIS-M8"), QStringLiteral("Vis TH M8x25"), QStringLiteral("M"), 2000.0, 0.0, 0.08,
         20.0, true, 0.0, false},
        {QStringLiteral("HAYON-1500"), QStringLiteral("Hayon élévateur 1500 kg"), QStringLiteral("M"), 5.0,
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
    // Each article's own place.
    const QVariantList places[] = {
        {QStringLiteral("HAYON-1500"), QStringLiteral("ATL"), QStringLiteral("A"), QStringLiteral("01")},
        {QStringLiteral("TOLE-ALU2"), QStringLiteral("ATL"), QStringLiteral("C"), QStringLiteral("01")},
        {QStringLiteral("VIS-M8"), QStringLiteral("ATL"), QStringLiteral("D"), QStringLiteral("04")},
    };
    for (const QVariantList &p : places)
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_Site = ?, TARTI_Allee = ?, TARTI_Poste = ? WHERE "
                                 "TARTI_CODART = ?"),
                  {p.at(1), p.at(2), p.at(3), p.at(0)});
    // The tail lifts: three batches, two at the workshop and one at the depot, each with the
    // supplier's delivery it came in by (the job A0101 then took one lift of batches 1 and 2).
    const struct {
        int lot;
        double reste, entre;
        const char *site, *allee, *poste;
        QDate date;
    } batches[] = {{1, 2, 3, "ATL", "A", "01", QDate(2023, 11, 13)},
                   {2, 1, 2, "ATL", "A", "02", QDate(2023, 11, 20)},
                   {3, 2, 2, "DEP", "B", "01", QDate(2023, 12, 4)}};
    for (const auto &b : batches) {
        const QString site = QString::fromLatin1(b.site), allee = QString::fromLatin1(b.allee),
                      poste = QString::fromLatin1(b.poste);
        d.execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                 "('HAYON-1500', ?, ?)"),
                  {b.lot, b.reste});
        d.execute(QStringLiteral(
                      "INSERT INTO TARTI_LOC (TARTI_LOC_CODART, TARTI_LOC_Site, TARTI_LOC_Allee, "
                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('HAYON-1500', ?, ?, ?, ?, ?)"),
                  {site, allee, poste, b.lot, b.reste});
        d.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                           "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature, TMVTS_MAG1, TMVTS_site1, TMVTS_LOT) VALUES "
                           "('HAYON-1500', 'E', ?, ?, 3150, 'CF0012', 'HYDROLEV', '', ?, ?, ?)"),
            {b.date, b.entre, QString(allee.leftJustified(3) + poste.leftJustified(3)), site, b.lot});
    }
    // The sheet is kept by place only (batch 0); the screws have no place row yet.
    const QVariantList sheet[] = {{QStringLiteral("ATL"), QStringLiteral("C"), QStringLiteral("01"), 100.0},
                                  {QStringLiteral("DEP"), QString(), QString(), 30.0}};
    for (const QVariantList &p : sheet)
        d.execute(QStringLiteral(
                      "INSERT INTO TARTI_LOC (TARTI_LOC_CODART, TARTI_LOC_Site, TARTI_LOC_Allee, "
                      "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('TOLE-ALU2', ?, ?, ?, 0, ?)"),
                  {p.at(0), p.at(1), p.at(2), p.at(3)});
    // The job A0101 took one lift from each of the workshop's two batches.
    for (const QVariantList &e :
         {QVariantList{1, QStringLiteral("A  01 ")}, QVariantList{2, QStringLiteral("A  02 ")}})
        d.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                           "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature, TMVTS_MAG1, TMVTS_site1, TMVTS_LOT, "
                           "TMVTS_Site2, TMVTS_MAG2) VALUES ('HAYON-1500', 'S', ?, 1, 3402, 'A0101', "
                           "'CARRO01', '', ?, 'ATL', ?, '', '')"),
            {QDate(2024, 1, 24), e.at(1), e.at(0)});
    // A second finished article; discount classes and purchase units for the pricing rules.
    d.execute(
        QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_PMP, "
                       "TARTI_DL, TARTI_CLREM, TARTI_UNST_LIB) VALUES (?, ?, 'F', 2, 1900, 15, 'A', 'U')"),
        {QStringLiteral("PLATEAU-6M"), QStringLiteral("Plateau ridelles 6 m")});
    d.execute(
        QStringLiteral("UPDATE TARTI SET TARTI_CLREM = 'A', TARTI_DL = 10 WHERE TARTI_CODART = 'CAIS-ALU'"));
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_CLREM = 'B', TARTI_DL = 7, TARTI_UNACH_LIB = 'Boîte', "
                             "TARTI_UNACH_COEF = 100 WHERE TARTI_CODART = 'VIS-M8'"));
    // A family whose article codes are composed: a fixed prefix, a model of 3 characters and a
    // length in metres with one decimal.
    d.execute(
        QStringLiteral("INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES ('CF', 'Caisses frigorifiques')"));
    const QVariantList parts[] = {{1, QStringLiteral("K"), 1, 0, QStringLiteral("-")},
                                  {2, QStringLiteral("C"), 3, 0, QStringLiteral("Modèle")},
                                  {3, QStringLiteral("N"), 4, 1, QStringLiteral("Longueur (m)")}};
    for (const QVariantList &p : parts)
        d.execute(
            QStringLiteral(
                "INSERT INTO TFAM_DETAIL (TFAM_DETAIL_CODE, TFAM_DETAIL_NUMLIG, TFAM_DETAIL_TYPE, "
                "TFAM_DETAIL_LONG, TFAM_DETAIL_NBRDEC, TFAM_DETAIL_TITRE) VALUES ('CF', ?, ?, ?, ?, ?)"),
            p);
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

// Purchasing module: a supplier tariff in two tranches, a purchase request and an open order line.
void fillAchats(db::Database &d)
{
    d.execute(QStringLiteral(
        "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_DELAI, "
        "TTRF_Punit, TTRF_maxtranche1, TTRF_Punit2, TTRF_maxtranche2) "
        "VALUES ('VIS-M8', 'VISSERIE', '', 'TH825-100', 0, 0.07, 5000, 0.06, 0)"));
    d.execute(QStringLiteral(
        "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_NumAff) VALUES ('VIS-M8', 5, 'A0101')"));
    d.execute(QStringLiteral(
                  "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_CodArt, "
                  "TCMD_DETAIL_Qte, TCMD_DETAIL_QteLivr, TCMD_DETAIL_Solde) "
                  "VALUES ('C2401', 1, 'VIS-M8', 20, 4, ?)"),
              {false});
}

// Copies the project's Word templates beside the program's database and its report layouts into
// the family's layouts folder.
void copierModeles(const QString &family, const QString &data)
{
    const QDir templates(QStringLiteral(VOLSKAR_TEMPLATES_DIR));
    const QString layouts = family + QStringLiteral("templates/reports/");
    QDir().mkpath(layouts);
    for (const QFileInfo &f : QDir(templates.filePath(QStringLiteral("reports")))
                                  .entryInfoList({QStringLiteral("*.rpt.xml")}, QDir::Files))
        QFile::copy(f.absoluteFilePath(), layouts + f.fileName());
    for (const QFileInfo &f : QDir(templates.filePath(QStringLiteral("word")))
                                  .entryInfoList({QStringLiteral("*.dotx")}, QDir::Files))
        QFile::copy(f.absoluteFilePath(), data + f.fileName());
}

// The story of the demo's year in a base family: every module's rows in the order the windows'
// rules need them, then the quotes, routings and packages across databases, the standard jobs
// saved by their own save, the customer documents, the job documents and the CAD vault.
bool remplirHistoire(const QString &family, QString *error)
{
    const QString data = family + QStringLiteral("data/");
    try {
        auto routing = db::Database::open(family, QStringLiteral("DBPATH.db"));
        db::Transaction t(*routing);
        for (const DemoModule &m : demoModules) {
            auto module = db::Database::open(data, QString::fromUtf8(m.file));
            // The module's whole content in one commit, not one for each statement.
            db::Transaction enBloc(*module);
            if (m.base == schema::Base::Appli) {
                fillAppli(*module);
                fillCustomers(*module);
                demoExports(*module, family);
            }
            if (m.base == schema::Base::Stock)
                fillStock(*module);
            if (m.base == schema::Base::Achats)
                fillAchats(*module);
            if (m.base == schema::Base::Achats)
                demoTarifsHorsStock(*module);
            if (m.base == schema::Base::Appli)
                demoFactures(*module);
            if (m.base == schema::Base::Appli)
                demoLignesPrefacture(*module);
            if (m.base == schema::Base::Stock)
                demoPrixArticles(*module);
            if (m.base == schema::Base::Appli)
                demoAffaires(*module);
            if (m.base == schema::Base::Appli)
                demoFacturesAffaires(*module);
            if (m.base == schema::Base::Appli)
                demoFacturesNumerotees(*module);
            if (m.base == schema::Base::Appli)
                demoAvoirs(*module);
            if (m.base == schema::Base::Appli)
                demoFacturesDocuments(*module, data);
            if (m.base == schema::Base::Appli)
                demoVehicules(*module, *routing, data);
            if (m.base == schema::Base::Encaissement)
                demoEncaissements(*module);
            if (m.base == schema::Base::Devis)
                fillDevis(*module);
            demoNomenclature(m.base, *module);
            demoAchats(m.base, *module);
            demoSuppressionAffaires(m.base, *module);
            demoDepenses(m.base, *module);
            demoTVA(m.base, *module);
            demoPrefactures(m.base, *module);
            demoImportsPrefacture(m.base, *module);
            demoCreationFactures(m.base, *module);
            demoEnregistrementFactures(m.base, *module);
            demoAjustementsDevis(m.base, *module);
            if (m.base == schema::Base::Appli)
                demoAffairesPrefacturation(*module);
            if (m.base == schema::Base::Appli)
                completerAffairesDemo(*module);
            demoVerificationPrefacture(m.base, *module);
            if (m.base == schema::Base::Appli)
                demoAcomptes(*module);
            if (m.base == schema::Base::Appli)
                demoFraisFacturation(*module);
            if (m.base == schema::Base::Appli)
                demoTotauxFactures(*module);
            if (m.base == schema::Base::Appli)
                demoSoldeAffaire(*module);
            if (m.base == schema::Base::Appli)
                demoFactureAdresse(*module);
            if (m.base == schema::Base::Appli)
                demoFactureForfaits(*module);
            demoAvancement(m.base, *module);
            demoFacturesMail(m.base, *module);
            demoReglements(m.base, *module);
            demoReservationsStandard(m.base, *module);
            demoLignesStandard(m.base, *module);
            demoNomenclatureStandard(m.base, *module);
            demoArticlesLivraison(m.base, *module);
            demoPrixCatalogue(m.base, *module);
            if (m.base == schema::Base::Appli)
                demoEncoursClients(*module);
            enBloc.commit();
        }
        t.commit();
        demoDevis(data);
        demoGammes(data);
        demoForfaits(data);
        demoAffairesStandard(data);
        demoDevisStandard(data);
    } catch (const db::DbError &e) {
        if (error)
            *error = e.description();
        return false;
    } catch (const core::AppError &e) {
        if (error)
            *error = e.description();
        return false;
    }
    if (!demoClients(data, QStringLiteral(VOLSKAR_TEMPLATES_DIR), error))
        return false;
    // Every invoice and credit note written, each takes its number in the order of the dates;
    // then the documents made of some of them.
    try {
        auto appli = db::Database::open(data, QStringLiteral("VOLSKAR.db"));
        auto encaissement = db::Database::open(data, QStringLiteral("ENCAISSE.db"));
        demoTraites(*appli);
        completerLignesFactures(*appli);
        completerSaisieFactures(*appli);
        const NumerosDemo numeros = numeroterFactures(*appli, *encaissement);
        demoFacturationBL(*appli);
        demoFacturationEnCours(*appli);
        demoDocumentsFactures(data, numeros);
        demoDocumentsFacturesMail(data, numeros);
    } catch (const db::DbError &e) {
        if (error)
            *error = e.description();
        return false;
    } catch (const core::AppError &e) {
        if (error)
            *error = e.description();
        return false;
    }
    demoDocumentsAffaires(data, QStringLiteral(VOLSKAR_TEMPLATES_DIR));
    try {
        return demoCoffre(family, error);
    } catch (const vault::VaultError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace

bool creerFamilleBase(const QString &folder, QString *error)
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
            db::Transaction enBloc(*module);
            schema::createMissingTables(*module, m.base);
            if (m.base == schema::Base::Appli) {
                baseAppli(*module);
                // The administrator; its password is a demo value that the README gives.
                core::Creer_Administrateur(*module, QStringLiteral("ADMIN"), *core::Code_Mdp(QStringLiteral("DEMO")));
                demoClasseurs(*module, family);
            }
            if (m.base == schema::Base::Stock)
                baseStock(*module);
            if (m.base == schema::Base::Planning) {
                demoPlanning(*module);
                calendrierPlanning(*module);
                demoSectionsCalcul(*module);
            }
            enBloc.commit();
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

        // The template catalogue: the templates of the program by whole name and by prefix, the
        // purchasing module's by prefix, the quotes' for any other name. Its bookmark table
        // starts empty.
        auto signets = db::Database::create(family, QStringLiteral("SIGNETS.db"));
        schema::createMissingTables(*signets, schema::Base::Signets);
        const struct {
            int appli;
            const char *nomdot;
        } catalogue[] = {{2, "FACGEN"}, {2, "FACGENSimple"}, {2, "AVOIR"},   {2, "BLIVRAIS"}, {2, "AFFMOD"},
                         {2, "CLIMOD"}, {5, "CMDFOU"},       {5, "RELANCE"}, {4, "*"}};
        for (const auto &row : catalogue)
            signets->execute(
                QStringLiteral("INSERT INTO T_SIGNETS (SIGNETS_APPLI, SIGNETS_Nomdot) VALUES (?, ?)"),
                {row.appli, QString::fromUtf8(row.nomdot)});
    } catch (const db::DbError &e) {
        if (error)
            *error = e.description();
        return false;
    } catch (const core::AppError &e) {
        if (error)
            *error = e.description();
        return false;
    }

    copierModeles(family, data);

    QFile ini(family + QStringLiteral("MAVRILEK.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    ini.write("MIRE=ON\nSITE=\nCALENDRIER=0\n");
    return true;
}

bool creerFamilleDemo(const QString &folder, QString *error)
{
    if (!creerFamilleBase(folder, error))
        return false;
    return remplirHistoire(QFileInfo(folder).absoluteFilePath() + QLatin1Char('/'), error);
}

} // namespace demo
