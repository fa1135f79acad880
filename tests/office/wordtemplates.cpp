#include "wordtemplates.h"

#include <QFile>
#include <QRegularExpression>
#include <tuple>

namespace wordtest {

namespace {

QString champ(const QString &name, const QString &placeholder = QStringLiteral("XXXX"))
{
    return bm(name, r(placeholder));
}

// The header blocks: identity, invoicing address, contact, delivery address, free fields.
QString entete(const QString &sufx)
{
    auto b = [&](const char *name, const char *ph = "XXXX") {
        return champ(QString::fromLatin1(name) + sufx, QString::fromLatin1(ph));
    };
    QString s = p(r("FACTURE N° ") + b("NUMFACT") + r(" du ") + b("DATFACT")) +
                p(r("Client ") + b("CODCLI") + r(" Affaire ") + b("NUMAFF") + r(" créée le ") + b("DATCREA") +
                  r(" Commande ") + b("NUMCDECLI"));
    if (sufx.isEmpty())
        return s + p(r("Facturation ") + b("RSFACT", "RAISON SOCIALE") + r(" / livraison ") + b("RS")) +
               p(r("Suite de la facture"));
    s += p(b("RSFACT", "RAISON SOCIALE"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADR%1").arg(n) + sufx, QStringLiteral("adresse %1").arg(n)));
    s += p(r("Contact ") + b("CONTACT") + r(" Tél. ") + b("TEL1") + r(" Standard ") + b("TEL"));
    s += p(r("Livré à ") + b("RS"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADR%1LIVR").arg(n) + sufx, QStringLiteral("livraison %1").arg(n)));
    s += p(r("Infos ") + b("E_CLIUSER1") + r(" / ") + b("E_CLIUSER2") + r(" TVA intra ") + b("E_TVAINTRA"));
    s += p(r("Travaux ") + champ(QStringLiteral("E_STYPTRAV")) + r(" Commercial ") +
           champ(QStringLiteral("E_CAL")));
    return s;
}

QString piedDePage()
{
    return p(r("Document provisoire VOLSKAR - conditions générales au verso"));
}

QString champs(std::initializer_list<std::pair<const char *, const char *>> parts)
{
    QString s;
    for (const auto &[texte, nom] : parts)
        s += r(QString::fromUtf8(texte)) + (nom ? champ(QString::fromLatin1(nom)) : QString());
    return p(s);
}

// A table of a heading row and a row of bookmarked cells, then `vides` empty rows below them.
QString tableau(const QStringList &titres, const QStringList &signets, int vides)
{
    QStringList head, cells, empty;
    for (int i = 0; i < titres.size(); ++i) {
        head << tc(r(titres.at(i), QStringLiteral("<w:b/>")));
        cells << tc(p(champ(signets.at(i), QStringLiteral("."))));
        empty << tc(p(QString()));
    }
    QStringList rows = {tr(head), tr(cells)};
    for (int i = 0; i < vides; ++i)
        rows << tr(empty);
    return tbl(rows, int(titres.size()));
}

// A detail table of a heading row and rows of cells, its grid columns at the widths given
// (twips), all alike without them. `etroites`: 40 twips of cell margin left and right in place
// of the word processor's 108, so that narrow columns of figures keep their width for the figures.
QString tableDetail(const QStringList &rows, int columns, const QList<int> &largeurs, bool etroites = false)
{
    QString t = tbl(rows, columns);
    const QString colonne = QStringLiteral("<w:gridCol w:w=\"2000\"/>");
    for (int i = 0, at = 0; i < largeurs.size(); ++i) {
        at = int(t.indexOf(colonne, at));
        if (at < 0)
            break;
        t.replace(at, colonne.size(), QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(largeurs.at(i)));
    }
    if (etroites)
        t.replace(
            QStringLiteral("<w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"),
            QStringLiteral("<w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblCellMar><w:left w:w=\"40\" "
                           "w:type=\"dxa\"/><w:right w:w=\"40\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"));
    return t;
}

// Cells of the given widths: 8-point headings in bold, and below them the bookmarked cells, each
// bookmark over a blank in 8 points, the format of the text typed over it.
void cellulesDetail(const QStringList &titres, const QStringList &signets, const QList<int> &largeurs,
                    QStringList &headCells, QStringList &lineCells)
{
    const QString petit = QStringLiteral("<w:sz w:val=\"16\"/>");
    for (int i = 0; i < signets.size(); ++i) {
        const QString largeur = QStringLiteral("w:w=\"%1\"").arg(largeurs.at(i));
        headCells << tc(p(r(titres.at(i), QStringLiteral("<w:b/>") + petit)))
                         .replace(QStringLiteral("w:w=\"2000\""), largeur);
        lineCells << tc(p(bm(signets.at(i), r(QStringLiteral(" "), petit))))
                         .replace(QStringLiteral("w:w=\"2000\""), largeur);
    }
}

// The invoice body: the job, its units, the lines, the totals and payments, the insurance split,
// the second currency, the terms, and the customer's and job's free fields. `complet` false: the
// short form (no units, breakdown, insurance or second currency). `etroites`: the lines' cells
// with narrow margins.
QString corpsFacture(const QStringList &columns, const QStringList &headCells, const QStringList &lineCells,
                     bool complet, const QList<int> &largeurs = {}, bool etroites = false)
{
    QString s =
        p(r("Véhicule ") + champ(QStringLiteral("TYPVEH")) + r(" immatriculé ") +
          champ(QStringLiteral("IMMAT"))) +
        p(r("Devis ") + champ(QStringLiteral("NUMDEV")) + r(" Objet : ") + champ(QStringLiteral("RESUME")));
    if (complet)
        s += champs({{"Identification ", "COMPLIDENT"},
                     {" Statistiques ", "LIBSTAT1"},
                     {" / ", "LIBSTAT2"},
                     {" / ", "LIBSTAT3"}});
    s += p(champ(QStringLiteral("DETAIL"), QStringLiteral("Description des travaux")));
    if (complet) {
        s += champs({{"Livraison ", "DATLIVR"},
                     {" Travaux ", "TYPTRAV"},
                     {" ", "STYPTRAV"},
                     {" Commercial ", "COMMERCIAL"},
                     {" Contremarque ", "CM"},
                     {" Opération ", "LIBOPE"}});
        s += tableau({QStringLiteral("Véhicule"), QStringLiteral("Complément"), QStringLiteral("Livré le")},
                     {QStringLiteral("DIMMAT1"), QStringLiteral("DIMMAT2"), QStringLiteral("DDATLIVR")}, 0);
    }
    // The lines' table, its columns at the widths given (twips) or all alike.
    s += tableDetail({tr(headCells), tr(lineCells)}, int(columns.size()), largeurs, etroites);
    if (complet) {
        s += champs({{"Port ", "MTHTPORT"},
                     {" TVA ", "TXTVAPORT"},
                     {" ", "MTTVAPORT"},
                     {" Frais de facturation ", "MTHTFRFAC"},
                     {" TVA ", "TXTVAFRFAC"},
                     {" ", "MTTVAFRFAC"}});
        s += champs({{"Escompte ", "STXESC"},
                     {" % soit ", "SMTESC"},
                     {" Pièces ", "SMTPIECES"},
                     {" Main d'oeuvre ", "SMTMO"},
                     {" Brut HT ", "SHTBRUT"},
                     {" Remise ", "SREM"}});
        s += tableau({QStringLiteral("Code TVA"), QStringLiteral("Base"), QStringLiteral("TVA"),
                      QStringLiteral("Taux")},
                     {QStringLiteral("STCODTVA"), QStringLiteral("STBASTVA"), QStringLiteral("STMTTVA"),
                      QStringLiteral("STTXTVA")},
                     4);
    }
    s += p(r("Total HT ") + champ(QStringLiteral("SHTNET")) + r(" TVA ") + champ(QStringLiteral("SMTTVA")) +
           r(" Total TTC ") + champ(QStringLiteral("STTC")));
    if (complet) {
        s += champs({{"Taux ", "STXTVA"},
                     {" Total HT port et frais compris ", "SHTTOT"},
                     {" Total TVA ", "STVATOT"}});
        s += champs({{"Déjà réglé HT ", "SREGLEHT"},
                     {" TVA ", "SREGLETVA"},
                     {" Reste dû HT ", "SRESTEDUHT"},
                     {" TVA ", "SRESTEDUTVA"}});
    }
    s += champs({{"Réglé ", "SREGLE"}, {" Reste dû ", "SRESTEDU"}});
    if (complet) {
        s += champs({{"Vétusté ", "ASSURVET"},
                     {" Franchise ", "ASSURFR"},
                     {" TVA à la charge du client ", "ASSURTVACLI"},
                     {" Part assureur ", "ASSURDUASS"},
                     {" Part client ", "ASSURDUCLI"}});
        s += champs({{"Contre-valeur du reste dû ", "DEVISE"},
                     {" HT ", "DEVISEHT"},
                     {" TVA ", "DEVISETVA"},
                     {" Total HT ", "DEVISEHTTOT"},
                     {" Total TVA ", "DEVISETVATOT"}});
        s += champs({{"Port ", "DEVISEHTPORT"},
                     {" TVA port ", "DEVISETVAPORT"},
                     {" TTC ", "DEVISETTC"},
                     {" Réglé ", "DEVISEREGLE"},
                     {" Reste dû ", "DEVISERESTEDU"}});
    }
    s += p(r("Échéance ") + champ(QStringLiteral("DATREGL")) + r(" ") + champ(QStringLiteral("SCOND")) +
           QStringLiteral("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                          "<w:footnoteReference w:id=\"1\"/></w:r>"));
    s += p(r("Infos client ") + champ(QStringLiteral("CLIUSER1")) + r(" ") +
           champ(QStringLiteral("CLIUSER2"))) +
         p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
         p(champ(QStringLiteral("CLINOTES3")));
    if (complet)
        s += champs({{"TVA intracommunautaire ", "TVAINTRA"}, {" Notes ", "AFFNOTES1"}, {" ", "AFFNOTES2"}});
    s += p(r("Options ") + champ(QStringLiteral("AFFUSER1")) + r(" ") + champ(QStringLiteral("AFFUSER2"))) +
         p(r("Carrosserie isotherme ") + caseACocher(QStringLiteral("AFFUSERX1")) + r(" Groupe froid ") +
           caseACocher(QStringLiteral("AFFUSERX2")));
    return s;
}

// The footnote area: the late-payment terms.
QString notesFacture()
{
    return QStringLiteral("<w:footnote w:id=\"1\">") +
           p(r("Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire de 40 "
               "euros.")) +
           QStringLiteral("</w:footnote>");
}

} // namespace

QString caseACocher(const QString &tag, bool checked)
{
    return QStringLiteral(
               "<w:sdt><w:sdtPr><w:tag w:val=\"%1\"/><w:id w:val=\"%2\"/><w14:checkbox>"
               "<w14:checked w14:val=\"%3\"/><w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/>"
               "<w14:uncheckedState w14:val=\"2610\" w14:font=\"MS Gothic\"/></w14:checkbox></w:sdtPr>"
               "<w:sdtContent><w:r><w:rPr><w:rFonts w:ascii=\"MS Gothic\" w:hAnsi=\"MS Gothic\"/></w:rPr>"
               "<w:t>%4</w:t></w:r></w:sdtContent></w:sdt>")
        .arg(tag)
        .arg(qHash(tag) % 100000)
        .arg(checked ? QStringLiteral("1") : QStringLiteral("0"),
             checked ? QString(QChar(0x2612)) : QString(QChar(0x2610)));
}

DocxBuilder modeleFacgen(bool paysage)
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.titlePage = true;
    b.firstHeader = entete(QStringLiteral("_P1"));
    b.defaultHeader = entete(QString());
    b.firstFooter = piedDePage();
    b.defaultFooter = piedDePage();
    // The detail table: a heading row, then the row of the 13 column bookmarks.
    const QStringList heads = {
        QStringLiteral("Code"),      QStringLiteral("Désignation"), QStringLiteral("Qté"),
        QStringLiteral("Unité"),     QStringLiteral("PU brut"),     QStringLiteral("% rem."),
        QStringLiteral("PU net"),    QStringLiteral("Montant"),     QStringLiteral("Brut"),
        QStringLiteral("Remise"),    QStringLiteral("TVA"),         QStringLiteral("Taux"),
        QStringLiteral("Imputation")};
    const QStringList columns = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                                 QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
                                 QStringLiteral("PUNET"),  QStringLiteral("MTNET"),  QStringLiteral("MTBRUT"),
                                 QStringLiteral("MTREM"),  QStringLiteral("CODTVA"), QStringLiteral("TXTVA"),
                                 QStringLiteral("IMPUT")};
    // Widths that fit the 13 columns in the page, the net amount's the widest; the lines typed
    // over a blank in 8 points. On a landscape page, with narrow cell margins, each column of
    // figures holds on one line the largest amount its pattern prints ("9 999 999.99" the unit
    // prices and the discount, "99 999 999.99" the gross amount, and the net amount the same in
    // the subtotals' bold 11 points), in Arial or in the wider sans-serif a machine without it
    // prints in; headings and package codes keep to one line too.
    b.landscape = paysage;
    const QList<int> largeurs =
        paysage ? QList<int>{1450, 1500, 800, 600, 1200, 650, 1200, 1900, 1350, 1200, 450, 600, 1100}
                : QList<int>{1000, 1500, 600, 400, 750, 450, 750, 1150, 750, 650, 350, 450, 450};
    QStringList headCells, lineCells;
    cellulesDetail(heads, columns, largeurs, headCells, lineCells);
    b.body = corpsFacture(columns, headCells, lineCells, true, largeurs, paysage);
    b.footnotes = notesFacture();
    return b;
}

DocxBuilder modeleFacgenMult()
{
    DocxBuilder b = modeleFacgen();
    b.footnotes.clear();
    // The detail table: a heading row, then one row holding the ten column bookmarks.
    const QStringList heads = {
        QStringLiteral("Affaire"), QStringLiteral("Facture"),   QStringLiteral("Date"),
        QStringLiteral("Objet"),   QStringLiteral("Devis"),     QStringLiteral("BL"),
        QStringLiteral("Immat."),  QStringLiteral("HT"),        QStringLiteral("TVA"),
        QStringLiteral("TTC"),     QStringLiteral("Règlement"), QStringLiteral("Échéance")};
    const QStringList columns = {
        QStringLiteral("NUMAFF"), QStringLiteral("NUMFACTDET"), QStringLiteral("DATFACTDET"),
        QStringLiteral("RESUME"), QStringLiteral("NUMDEV"),     QStringLiteral("NUMBL"),
        QStringLiteral("IMMAT"),  QStringLiteral("MTHT"),       QStringLiteral("MTTVA"),
        QStringLiteral("MTTTC"),  QStringLiteral("CONDREGL"),   QStringLiteral("DATREGLDET")};
    // On a landscape page in 8 points, with narrow cell margins: each amount column holds on one
    // line the largest amount its pattern prints ("99 999 999.99"), in Arial or in the wider
    // sans-serif a machine without it prints in, the dates too.
    b.landscape = true;
    const QList<int> largeurs = {1100, 1100, 1050, 1400, 1000, 1000, 1100, 1350, 1350, 1350, 1150, 1050};
    QStringList headCells, lineCells;
    cellulesDetail(heads, columns, largeurs, headCells, lineCells);
    b.body =
        p(r("Relevé de factures ") + champ(QStringLiteral("TVAINTRA"))) +
        tableDetail({tr(headCells), tr(lineCells)}, int(columns.size()), largeurs, true) +
        p(r("Total HT ") + champ(QStringLiteral("SMTHT")) + r(" TVA ") + champ(QStringLiteral("SMTTVA"))) +
        p(r("Port HT ") + champ(QStringLiteral("MTHTPORT")) + r(" TVA port ") +
          champ(QStringLiteral("MTTVAPORT"))) +
        p(r("Frais de facturation HT ") + champ(QStringLiteral("MTHTFRAISFAC")) + r(" TVA frais ") +
          champ(QStringLiteral("MTTVAFRAISFAC"))) +
        p(r("Total TTC ") + champ(QStringLiteral("STTC"))) +
        p(r("Règlement ") + champ(QStringLiteral("SCOND")) + r(" échéance ") +
          champ(QStringLiteral("DATREGL"))) +
        p(r("Infos client ") + champ(QStringLiteral("CLIUSER1")) + r(" ") +
          champ(QStringLiteral("CLIUSER2"))) +
        p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
        p(champ(QStringLiteral("CLINOTES3")));
    return b;
}

DocxBuilder modeleFacgenSimple()
{
    DocxBuilder b = modeleFacgen();
    const QStringList columns = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                                 QStringLiteral("UNITE"), QStringLiteral("MTNET")};
    QStringList headCells, lineCells;
    for (const QString &c : columns) {
        headCells << tc(r(c, QStringLiteral("<w:b/>")));
        lineCells << tc(p(bm(c)));
    }
    b.body = corpsFacture(columns, headCells, lineCells, false);
    return b;
}

DocxBuilder modeleAvoir()
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.titlePage = true;
    const auto enteteAvoir = [](const QString &sufx) {
        return entete(sufx)
            .replace(QStringLiteral("FACTURE N° "), QStringLiteral("AVOIR N° "))
            .replace(QStringLiteral("Suite de la facture"), QStringLiteral("Suite de l'avoir"));
    };
    b.firstHeader = enteteAvoir(QStringLiteral("_P1"));
    b.defaultHeader = enteteAvoir(QString());
    b.firstFooter = piedDePage();
    b.defaultFooter = piedDePage();
    b.body =
        p(r("AVOIR", QStringLiteral("<w:b/>"))) +
        champs({{"Sur la facture n° ", "NUMFACTREF"}, {" du ", "DATFACTREF"}}) +
        champs({{"Opération ", "LIBOPE"},
                {" Commercial ", "COMMERCIAL"},
                {" Immatriculation ", "IMMAT"},
                {" Identification ", "COMPLIDENT"}}) +
        p(r("Description ") + champ(QStringLiteral("DETAIL"))) +
        champs({{"Total HT ", "SHTNET"}, {" Taux ", "STXTVA"}, {" TVA ", "SMTTVA"}}) +
        champs({{"Total TTC ", "STTC"}}) +
        champs({{"Contre-valeur ", "DEVISE"}, {" HT ", "DEVISEHT"}, {" TVA ", "DEVISETVA"}}) +
        champs({{"Infos client ", "CLIUSER1"}, {" ", "CLIUSER2"}, {" TVA intracommunautaire ", "TVAINTRA"}}) +
        p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
        p(champ(QStringLiteral("CLINOTES3"))) +
        champs({{"Infos affaire ", "AFFUSER1"},
                {" ", "AFFUSER2"},
                {" Notes ", "AFFNOTES1"},
                {" ", "AFFNOTES2"}});
    b.footnotes = notesFacture();
    return b;
}

namespace {

// The header of the delivery note's pages: the whole identity on the first, a reminder after.
QString enteteBL(const QString &sufx)
{
    auto b = [&](const char *name, const char *ph = "XXXX") {
        return champ(QString::fromLatin1(name) + sufx, QString::fromLatin1(ph));
    };
    if (sufx.isEmpty())
        return p(r("BON DE LIVRAISON N° ", QStringLiteral("<w:b/>")) + b("NUMBL") + r(" du ") + b("DATBL") +
                 r(" - ") + b("RS", "RAISON SOCIALE") + r(" - client ") + b("CODCLI") + r(" - affaire ") +
                 b("NUMAFF") + r(" (suite)"));
    QString s = p(r("BON DE LIVRAISON N° ", QStringLiteral("<w:b/>")) + b("NUMBL") + r(" du ") + b("DATBL"));
    s += p(r("Client ") + b("CODCLI") + r(" Affaire ") + b("NUMAFF") + r(" créée le ") + b("DATCREA") +
           r(" Votre commande ") + b("NUMCDECLI") + r(" du ") + b("DATCDECLI"));
    s += p(r("Livré à ") + b("RS", "RAISON SOCIALE"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADR%1").arg(n) + sufx, QStringLiteral("adresse %1").arg(n)));
    s += p(r("Contact ") + b("CONTACT") + r(" Tél. ") + b("TEL1") + r(" Fax ") + b("FAX1") + r(" Standard ") +
           b("TEL") + r(" Fax ") + b("FAX"));
    s += p(r("Facturé à ") + b("RSFACT", "RAISON SOCIALE"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADRFACT%1").arg(n) + sufx, QStringLiteral("facturation %1").arg(n)));
    s += p(r("Expédition ") + b("E_MODEXP") + r(" Transporteur ") + b("E_TRANSP") + r(" Infos ") +
           b("E_CLIUSER1") + r(" / ") + b("E_CLIUSER2"));
    s += p(r("Commercial ") + champ(QStringLiteral("E_CAL")) + r(" TVA intra ") +
           champ(QStringLiteral("E_TVAINTRA")) + r(" Infos client ") + champ(QStringLiteral("E_CLIUSER1")) +
           r(" / ") + champ(QStringLiteral("E_CLIUSER2")));
    return s;
}

// A delivery note's body around its detail table of the columns given (name, heading, width).
DocxBuilder modeleBL(const QList<std::tuple<const char *, const char *, int>> &colonnes, bool valorise)
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.titlePage = true;
    b.firstHeader = enteteBL(QStringLiteral("_P1"));
    b.defaultHeader = enteteBL(QString());
    b.firstFooter = piedDePage();
    b.defaultFooter = piedDePage();
    QStringList titres, signets, headCells, lineCells;
    QList<int> largeurs;
    for (const auto &[nom, titre, largeur] : colonnes) {
        titres << QString::fromUtf8(titre);
        signets << QString::fromLatin1(nom);
        largeurs << largeur;
    }
    cellulesDetail(titres, signets, largeurs, headCells, lineCells);
    // The priced note on a landscape page, with narrow cell margins, like the invoice's.
    b.landscape = valorise;
    const QString lignes =
        tableDetail({tr(headCells), tr(lineCells)}, int(colonnes.size()), largeurs, valorise);
    QString s = champs({{"Opération ", "LIBOPE"}, {" Commercial ", "COMMERCIAL"}}) +
                p(champ(QStringLiteral("DETAIL"), QStringLiteral("Description de l'affaire"))) +
                // Switch: the articles' descriptions under their labels.
                p(bm(QStringLiteral("DESCR"))) + lignes;
    s += champs({{"Expédition ", "MODEXP"},
                 {" Transporteur ", "TRANSP"},
                 {" Colis ", "NBRCOL"},
                 {" Poids ", "POIDS"},
                 {" Port ", "MTHTPORT"}});
    if (valorise) {
        s += champs({{"Total brut HT ", "SHTBRUT"}, {" Remise ", "SREM"}});
        s += champs({{"Frais de port ", "FRPORT"}, {" Total net HT ", "SHTNET"}});
    }
    s += champs({{"Conditions de règlement ", "SCOND"}});
    s += champs({{"Notes ", "NOTES"}});
    s += p(r("Infos client ") + champ(QStringLiteral("CLIUSER1")) + r(" ") +
           champ(QStringLiteral("CLIUSER2"))) +
         p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
         p(champ(QStringLiteral("CLINOTES3")));
    s += champs(
        {{"Infos affaire ", "AFFUSER1"}, {" ", "AFFUSER2"}, {" Notes ", "AFFNOTES1"}, {" ", "AFFNOTES2"}});
    b.body = s;
    return b;
}

// The header of a custom job's delivery note: the whole identity on the first page, a reminder
// after.
QString enteteBLS(const QString &sufx)
{
    auto b = [&](const char *name, const char *ph = "XXXX") {
        return champ(QString::fromLatin1(name) + sufx, QString::fromLatin1(ph));
    };
    if (sufx.isEmpty())
        return p(r("BON DE LIVRAISON N° ", QStringLiteral("<w:b/>")) + b("NUMBL") + r(" du ") + b("DATBL") +
                 r(" - ") + b("RS", "RAISON SOCIALE") + r(" - client ") + b("CODCLI") + r(" - affaire ") +
                 b("NUMAFF") + r(" (suite)")) +
               p(r("Commercial ") + champ(QStringLiteral("E_CAL")) + r(" Travaux ") +
                 champ(QStringLiteral("E_STYPTRAV")) + r(" TVA intra ") +
                 champ(QStringLiteral("E_TVAINTRA")) + r(" Infos client ") +
                 champ(QStringLiteral("E_CLIUSER1")) + r(" / ") + champ(QStringLiteral("E_CLIUSER2")));
    QString s = p(r("BON DE LIVRAISON N° ", QStringLiteral("<w:b/>")) + b("NUMBL") + r(" du ") + b("DATBL"));
    s += p(r("Client ") + b("CODCLI") + r(" Affaire ") + b("NUMAFF") + r(" créée le ") + b("DATCREA") +
           r(" Devis ") + b("NUMDEV") + r(" Votre commande ") + b("NUMCDECLI"));
    s += p(r("Livré à ") + b("RS", "RAISON SOCIALE"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADR%1").arg(n) + sufx, QStringLiteral("adresse %1").arg(n)));
    s += p(r("Contact ") + b("CONTACT") + r(" Tél. ") + b("TEL1") + r(" Fax ") + b("FAX1") + r(" Standard ") +
           b("TEL") + r(" Fax ") + b("FAX"));
    s += p(r("Facturé à ") + b("RSFact", "RAISON SOCIALE"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADRFACT%1").arg(n) + sufx, QStringLiteral("facturation %1").arg(n)));
    return s;
}

// A table of a heading row and a row whose cells carry the column bookmarks.
QString tableBLS(const QList<std::tuple<const char *, const char *, int>> &colonnes, bool etroites = false,
                 bool avecTitres = true)
{
    QStringList titres, signets, headCells, lineCells;
    QList<int> largeurs;
    for (const auto &[nom, titre, largeur] : colonnes) {
        titres << QString::fromUtf8(titre);
        signets << QString::fromLatin1(nom);
        largeurs << largeur;
    }
    cellulesDetail(titres, signets, largeurs, headCells, lineCells);
    if (!avecTitres)
        return tableDetail({tr(lineCells)}, int(colonnes.size()), largeurs, etroites);
    return tableDetail({tr(headCells), tr(lineCells)}, int(colonnes.size()), largeurs, etroites);
}

// A custom job's delivery note: the job's body fields, the work table of a single-unit job, the
// units table of a multi-unit one, the totals of a valued note when `valorise`, the customer's and
// job's free fields and notes.
DocxBuilder modeleBLS(bool valorise)
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.titlePage = true;
    b.firstHeader = enteteBLS(QStringLiteral("_P1"));
    b.defaultHeader = enteteBLS(QString());
    b.firstFooter = piedDePage();
    b.defaultFooter = piedDePage();
    // The priced note on a landscape page, with narrow cell margins, like the invoice's.
    b.landscape = valorise;
    QList<std::tuple<const char *, const char *, int>> travail{
        {"CODART", "Code", 1500}, {"LIBART", "Désignation", valorise ? 3300 : 6200}, {"QTE", "Qté", 1000}};
    if (valorise)
        travail += {{"PUBRUT", "PU brut", 1200},
                    {"PCREM", "% rem.", 800},
                    {"PUNET", "PU net", 1200},
                    {"MTNET", "Montant", 1300}};
    QString s =
        champs({{"Véhicule ", "TYPVEH"}, {" Immatriculation ", "IMMAT"}, {" Identification ", "COMPLIDENT"}});
    s +=
        champs({{"Déposé le ", "DATDEPOT"}, {" dépôt prévu le ", "DATDEPOTPREV"}, {" Livré le ", "DATLIVR"}});
    s += champs({{"Travaux ", "TYPTRAV"}, {" ", "STYPTRAV"}, {" Commercial ", "COMMERCIAL"}, {" CM ", "CM"}});
    s += p(champ(QStringLiteral("DETAIL"), QStringLiteral("Description de l'affaire")));
    s += tableBLS(travail, valorise);
    s += p(r("Véhicules livrés"));
    // The units table has no caption row of its own: the composition writes the units grid's
    // column titles as its first, bold row.
    s += tableBLS({{"DIMMAT1", "Immatriculation", 2500},
                   {"DIMMAT2", "Identification", 3000},
                   {"DDATDEPOT", "Déposé le", 1800},
                   {"DDATLIVR", "Livré le", 1800}},
                  false, false);
    if (valorise)
        s += champs({{"Total HT ", "SHTNET"}, {" TVA ", "SMTTVA"}, {" Total TTC ", "STTC"}});
    s += p(r("Infos client ") + champ(QStringLiteral("CLIUSER1")) + r(" ") +
           champ(QStringLiteral("CLIUSER2"))) +
         p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
         p(champ(QStringLiteral("CLINOTES3")));
    s += champs(
        {{"Infos affaire ", "AFFUSER1"}, {" ", "AFFUSER2"}, {" Notes ", "AFFNOTES1"}, {" ", "AFFNOTES2"}});
    b.body = s;
    return b;
}

} // namespace

DocxBuilder modeleBlivrais()
{
    // Each column of figures holds on one line the largest amount its pattern prints
    // ("9 999 999.99" the unit prices, "99 999 999.99" the amount), in Arial or in the wider
    // sans-serif a machine without it prints in.
    return modeleBL({{"CODART", "Code", 1450},
                     {"LIBART", "Désignation", 2750},
                     {"QTE", "Qté", 1000},
                     {"UNITE", "Unité", 600},
                     {"IMPUT1", "Lot", 900},
                     {"PUBRUT", "PU brut", 1200},
                     {"PCREM", "% rem.", 650},
                     {"PUNET", "PU net", 1200},
                     {"MTNET", "Montant", 1350},
                     {"QTECDE", "Commandé", 1100},
                     {"QTERESTE", "Reste", 1000}},
                    true);
}

DocxBuilder modeleBlivraisSimple()
{
    return modeleBL({{"CODART", "Code", 1600},
                     {"LIBART", "Désignation", 3800},
                     {"QTE", "Qté", 900},
                     {"UNITE", "Unité", 700},
                     {"NUMCMDEDET", "Commande", 1000},
                     {"QTECDE", "Commandé", 1000},
                     {"QTERESTE", "Reste", 1000}},
                    false);
}

DocxBuilder modeleBlivrsm()
{
    return modeleBLS(true);
}

DocxBuilder modeleBlivrsmSimple()
{
    return modeleBLS(false);
}

namespace {

// The header of the acknowledgements' pages: the customer's address block, the job's identity
// and dates on the first, a reminder on the next ones. `standard`: the customer's order date too.
QString enteteAccuse(const QString &sufx, bool standard)
{
    auto b = [&](const char *name, const char *ph = "XXXX") {
        return champ(QString::fromLatin1(name) + sufx, QString::fromLatin1(ph));
    };
    const QString titre = r("ACCUSÉ DE RÉCEPTION DE COMMANDE", QStringLiteral("<w:b/>"));
    if (sufx.isEmpty())
        return p(titre + r(" - affaire ") + b("NUMAFF") + r(" - client ") + b("CODCLI") + r(" (suite)"));
    QString s = p(titre + r(" - affaire ") + b("E_NUMAFF"));
    s += p(b("RSFACT", "RAISON SOCIALE"));
    for (int n = 1; n <= 5; ++n)
        s += p(champ(QStringLiteral("ADR%1").arg(n) + sufx, QStringLiteral("adresse %1").arg(n)));
    s += p(r("À l'attention de ") + b("CONTACT") + r(" Tél. ") + b("TEL1") + r(" Standard ") + b("TEL"));
    s += p(r("Client ") + b("CODCLI") + r(" - affaire ") + b("NUMAFF") + r(" créée le ") + b("E_DATCREA"));
    QString cde = r("Votre commande ") + b("NUMCDECLI");
    if (standard)
        cde += r(" du ") + b("DATCMDECLI");
    s += p(cde + r(" - livraison souhaitée le ") + b("E_DATLIVR"));
    QString suite = r("Commercial ") + b("E_CAL");
    if (!standard)
        suite += r(" - travaux ") + b("E_STYPTRAV");
    s += p(suite + r(" - TVA intracommunautaire ") + b("E_TVAINTRA"));
    s += p(r("Infos ") + b("E_CLIUSER1") + r(" ") + b("E_CLIUSER2"));
    return s;
}

DocxBuilder accuse(bool standard)
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.titlePage = true;
    b.firstHeader = enteteAccuse(QStringLiteral("_P1"), standard);
    b.defaultHeader = enteteAccuse(QString(), standard);
    // Its first 20 characters, which the header fill removes, read as well either way.
    b.firstFooter = b.defaultFooter =
        p(r("Accusé de réception VOLSKAR Carrosserie industrielle - conditions générales de vente au verso"));
    return b;
}

QString clientLibre()
{
    return p(r("Infos client ") + champ(QStringLiteral("CLIUSER1")) + r(" ") +
             champ(QStringLiteral("CLIUSER2"))) +
           p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
           p(champ(QStringLiteral("CLINOTES3")));
}

// The custom job's body; `complet` false: no unit table, no insurance, no free fields.
QString corpsAccuse(bool complet)
{
    QString s = p(r("Nous avons bien reçu votre commande et vous en remercions. Elle porte sur :"));
    s += champs({{"Opération : ", "LIBOPE"}, {" - devis n° ", "NUMDEV"}});
    s += champs({{"Véhicule : ", "TYPVEH"}, {" immatriculé ", "IMMAT"}, {" ", "COMPLIDENT"}});
    if (complet) {
        s += champs({{"Nombre de véhicules : ", "QTEAFF"}});
        s += tableau({QStringLiteral("Véhicule"), QStringLiteral("Complément"), QStringLiteral("Dépôt le"),
                      QStringLiteral("Livraison prévue le")},
                     {QStringLiteral("DIMMAT1"), QStringLiteral("DIMMAT2"), QStringLiteral("DDATDEPOT"),
                      QStringLiteral("DDATLIVR")},
                     0);
    }
    s += champs({{"Dépôt du châssis : ", "DATCHASS"}, {" (prévu le ", "DATCHASSPREV"}, {")", nullptr}});
    s += champs({{"Dépôt du véhicule : ", "DATDEPOT"}, {" (prévu le ", "DATDEPOTPREV"}, {")", nullptr}});
    s += champs({{"Livraison prévue le ", "DATLIVR"}});
    s += p(r("Description des travaux :", QStringLiteral("<w:b/>")));
    s += p(champ(QStringLiteral("DETAIL"), QStringLiteral("Description des travaux")));
    s += champs({{"Travaux : ", "TYPTRAV"},
                 {" ", "STYPTRAV"},
                 {" - commercial : ", "COMMERCIAL"},
                 {" - contremarque : ", "CM"}});
    s += champs({{"Notes : ", "AFFNOTES1"}, {"", "AFFNOTES2"}});
    if (complet)
        s += p(r("Options ") + champ(QStringLiteral("AFFUSER1")) + r(" ") +
               champ(QStringLiteral("AFFUSER2"))) +
             p(r("Carrosserie isotherme ") + caseACocher(QStringLiteral("AFFUSERX1")) + r(" Groupe froid ") +
               caseACocher(QStringLiteral("AFFUSERX2")));
    s += champs({{"Montant HT : ", "SHTBRUT"}, {" Net HT : ", "SHTNET"}, {" Remise ", "SREM"}});
    s += champs({{"TVA ", "STXTVA"}, {" : ", "SMTTVA"}, {" - total TTC : ", "STTC"}});
    s += champs({{"Contre-valeur : ", "DEVISE"}});
    s += champs({{"Conditions de règlement : ", "SCOND"}});
    if (complet) {
        s += champs({{"Prise en charge par l'assurance - vétusté : ", "ASSURVET"},
                     {" franchise : ", "ASSURFR"},
                     {" TVA à votre charge : ", "ASSURTVACLI"},
                     {" part de l'assureur : ", "ASSURDUASS"}});
    }
    s += champs({{"Montant à votre charge : ", "ASSURDUCLI"}});
    s += clientLibre();
    return s;
}

// The standard job's body around a line table of the columns given (name, heading, width).
QString corpsAccuseStd(const QList<std::tuple<const char *, const char *, int>> &colonnes)
{
    QStringList titres, signets, headCells, lineCells;
    QList<int> largeurs;
    for (const auto &[nom, titre, largeur] : colonnes) {
        titres << QString::fromUtf8(titre);
        signets << QString::fromLatin1(nom);
        largeurs << largeur;
    }
    cellulesDetail(titres, signets, largeurs, headCells, lineCells);
    QString s = p(r("Nous avons bien reçu votre commande et vous en remercions. Elle porte sur :"));
    s += champs({{"Opération : ", "LIBOPE"}, {" - devis n° ", "NUMDEV"}, {" - commercial : ", "COMMERCIAL"}});
    s += p(champ(QStringLiteral("DETAIL"), QStringLiteral("Description de l'affaire")));
    s += champs({{"Livraison souhaitée le ", "DATLIVR"}});
    // Switch: the articles' descriptions under their lines.
    s += p(bm(QStringLiteral("DESCR")));
    s += tableDetail({tr(headCells), tr(lineCells)}, int(colonnes.size()), largeurs, true);
    s += champs({{"Total brut HT : ", "SHTBRUT"}, {" Remise : ", "SREM"}, {" Total net HT : ", "SHTNET"}});
    s += champs({{"TVA ", "STXTVA"}, {" : ", "SMTTVA"}, {" - total TTC : ", "STTC"}});
    s += champs({{"Contre-valeur : ", "DEVISE"}});
    s += champs({{"Conditions de règlement : ", "SCOND"}});
    s += champs({{"Notes : ", "AFFNOTES1"}, {" ", "AFFNOTES2"}, {" - ", "AFFUSER1"}, {" ", "AFFUSER2"}});
    s += clientLibre();
    return s;
}

} // namespace

DocxBuilder modeleAcrgen()
{
    DocxBuilder b = accuse(false);
    b.body = corpsAccuse(true);
    return b;
}

DocxBuilder modeleAcrgenSimple()
{
    DocxBuilder b = accuse(false);
    b.body = corpsAccuse(false);
    return b;
}

DocxBuilder modeleAcrstd()
{
    DocxBuilder b = accuse(true);
    b.body = corpsAccuseStd({{"CODART", "Code", 1300},
                             {"LIBART", "Désignation", 2900},
                             {"QTE", "Qté", 900},
                             {"UNITE", "Unité", 600},
                             {"PUBRUT", "PU brut", 1100},
                             {"PCREM", "% rem.", 650},
                             {"PUNET", "PU net", 1100},
                             {"MTNET", "Montant", 1250},
                             {"DATLIVRDET", "Livraison", 1050}});
    return b;
}

DocxBuilder modeleAcrstdSimple()
{
    DocxBuilder b = accuse(true);
    b.body = corpsAccuseStd({{"CODART", "Code", 1600},
                             {"LIBART", "Désignation", 4200},
                             {"QTE", "Qté", 1000},
                             {"UNITE", "Unité", 800},
                             {"MTNET", "Montant", 1400}});
    return b;
}

DocxBuilder sansReperes(DocxBuilder b)
{
    // A bookmark's run keeps its formatting and loses its text, blanks left alone.
    static const QRegularExpression repere(
        QStringLiteral("(<w:bookmarkStart [^>]*/><w:r>(?:<w:rPr>(?:(?!</w:rPr>).)*</w:rPr>)?"
                       "<w:t xml:space=\"preserve\">)[^<]*[^<\\s][^<]*(</w:t></w:r><w:bookmarkEnd )"));
    for (QString *part : {&b.body, &b.firstHeader, &b.defaultHeader, &b.evenHeader, &b.firstFooter,
                          &b.defaultFooter, &b.evenFooter})
        part->replace(repere, QStringLiteral("\\1\\2"));
    return b;
}

namespace {

// The shipped templates' footer: nothing provisional on a numbered document. The header fill cuts
// the first 20 characters of the last page's footer; here they are blanks ahead of a text set to
// the right margin, so that every page's footer reads the same, cut or not.
DocxBuilder piedLivre(DocxBuilder b)
{
    const QString pied =
        p(r(QString(20, QLatin1Char(' ')) + QStringLiteral("VOLSKAR - conditions générales au verso")),
          QStringLiteral("<w:jc w:val=\"right\"/>"));
    for (QString *f : {&b.firstFooter, &b.defaultFooter, &b.evenFooter})
        if (f->contains(QStringLiteral("Document provisoire")))
            *f = pied;
    return b;
}

DocxBuilder facgenLivre()
{
    return piedLivre(sansReperes(modeleFacgen(true)));
}

DocxBuilder facgenSimpleLivre()
{
    return piedLivre(sansReperes(modeleFacgenSimple()));
}

DocxBuilder facgenMultLivre()
{
    return piedLivre(sansReperes(modeleFacgenMult()));
}

DocxBuilder avoirLivre()
{
    return piedLivre(sansReperes(modeleAvoir()));
}

DocxBuilder blivraisLivre()
{
    return piedLivre(sansReperes(modeleBlivrais()));
}

DocxBuilder blivraisSimpleLivre()
{
    return piedLivre(sansReperes(modeleBlivraisSimple()));
}

DocxBuilder blivrsmLivre()
{
    return piedLivre(sansReperes(modeleBlivrsm()));
}

DocxBuilder blivrsmSimpleLivre()
{
    return piedLivre(sansReperes(modeleBlivrsmSimple()));
}

DocxBuilder acrgenLivre()
{
    return sansReperes(modeleAcrgen());
}

DocxBuilder acrgenSimpleLivre()
{
    return sansReperes(modeleAcrgenSimple());
}

DocxBuilder acrstdLivre()
{
    return sansReperes(modeleAcrstd());
}

DocxBuilder acrstdSimpleLivre()
{
    return sansReperes(modeleAcrstdSimple());
}

} // namespace

QList<Modele> modeles()
{
    return {{QStringLiteral("FACGEN.dotx"), &facgenLivre},
            {QStringLiteral("FACGENSimple.dotx"), &facgenSimpleLivre},
            {QStringLiteral("FACGENMult.dotx"), &facgenMultLivre},
            {QStringLiteral("AVOIR.dotx"), &avoirLivre},
            {QStringLiteral("BLIVRAIS.dotx"), &blivraisLivre},
            {QStringLiteral("BLIVRAISSimple.dotx"), &blivraisSimpleLivre},
            {QStringLiteral("BLIVRSM.dotx"), &blivrsmLivre},
            {QStringLiteral("BLIVRSMSimple.dotx"), &blivrsmSimpleLivre},
            {QStringLiteral("ACRGEN.dotx"), &acrgenLivre},
            {QStringLiteral("ACRGENSimple.dotx"), &acrgenSimpleLivre},
            {QStringLiteral("ACRSTD.dotx"), &acrstdLivre},
            {QStringLiteral("ACRSTDSimple.dotx"), &acrstdSimpleLivre}};
}

QList<Modele> modelesReperes()
{
    return {{QStringLiteral("FACGEN.dotx"), [] { return modeleFacgen(); }},
            {QStringLiteral("FACGENSimple.dotx"), &modeleFacgenSimple},
            {QStringLiteral("FACGENMult.dotx"), &modeleFacgenMult},
            {QStringLiteral("AVOIR.dotx"), &modeleAvoir},
            {QStringLiteral("BLIVRAIS.dotx"), &modeleBlivrais},
            {QStringLiteral("BLIVRAISSimple.dotx"), &modeleBlivraisSimple},
            {QStringLiteral("BLIVRSM.dotx"), &modeleBlivrsm},
            {QStringLiteral("BLIVRSMSimple.dotx"), &modeleBlivrsmSimple},
            {QStringLiteral("ACRGEN.dotx"), &modeleAcrgen},
            {QStringLiteral("ACRGENSimple.dotx"), &modeleAcrgenSimple},
            {QStringLiteral("ACRSTD.dotx"), &modeleAcrstd},
            {QStringLiteral("ACRSTDSimple.dotx"), &modeleAcrstdSimple}};
}

bool ecrireModeles(const QString &folder, QString *error, bool reperes)
{
    for (const Modele &m : reperes ? modelesReperes() : modeles()) {
        const QByteArray bytes = m.construire().build();
        QFile f(folder + m.fichier);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            if (error)
                *error = f.fileName() + QStringLiteral(": ") + f.errorString();
            return false;
        }
    }
    return true;
}

} // namespace wordtest
