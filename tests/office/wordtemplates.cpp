#include "wordtemplates.h"

#include <QFile>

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

DocxBuilder modeleFacgen()
{
    DocxBuilder b;
    b.kind = DocxBuilder::Dotx;
    b.titlePage = true;
    b.firstHeader = entete(QStringLiteral("_P1"));
    b.defaultHeader = entete(QString());
    b.firstFooter = piedDePage();
    b.defaultFooter = piedDePage();
    const QStringList heads = {QStringLiteral("Code"),   QStringLiteral("Désignation"),
                               QStringLiteral("Qté"),    QStringLiteral("Unité"),
                               QStringLiteral("PU net"), QStringLiteral("Montant")};
    const QStringList columns = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                                 QStringLiteral("UNITE"),  QStringLiteral("PUNET"),  QStringLiteral("MTNET")};
    QStringList headCells, lineCells;
    for (int i = 0; i < columns.size(); ++i) {
        headCells << tc(r(heads.at(i), QStringLiteral("<w:b/>")));
        lineCells << tc(p(champ(columns.at(i), QStringLiteral("."))));
    }
    b.body =
        p(r("Véhicule ") + champ(QStringLiteral("TYPVEH")) + r(" immatriculé ") +
          champ(QStringLiteral("IMMAT"))) +
        p(r("Devis ") + champ(QStringLiteral("NUMDEV")) + r(" Objet : ") + champ(QStringLiteral("RESUME"))) +
        p(champ(QStringLiteral("DETAIL"), QStringLiteral("Description des travaux"))) +
        tbl({tr(headCells), tr(lineCells)}, int(columns.size())) +
        p(r("Total HT ") + champ(QStringLiteral("SHTNET")) + r(" TVA ") + champ(QStringLiteral("SMTTVA")) +
          r(" Total TTC ") + champ(QStringLiteral("STTC"))) +
        p(r("Échéance ") + champ(QStringLiteral("DATREGL")) + r(" ") + champ(QStringLiteral("SCOND"))) +
        p(r("Infos client ") + champ(QStringLiteral("CLIUSER1")) + r(" ") +
          champ(QStringLiteral("CLIUSER2"))) +
        p(champ(QStringLiteral("CLINOTES1"))) + p(champ(QStringLiteral("CLINOTES2"))) +
        p(champ(QStringLiteral("CLINOTES3"))) +
        p(r("Options ") + champ(QStringLiteral("AFFUSER1")) + r(" ") + champ(QStringLiteral("AFFUSER2"))) +
        p(r("Carrosserie isotherme ") + caseACocher(QStringLiteral("AFFUSERX1")) + r(" Groupe froid ") +
          caseACocher(QStringLiteral("AFFUSERX2")));
    return b;
}

DocxBuilder modeleFacgenMult()
{
    DocxBuilder b = modeleFacgen();
    QStringList headCells, lineCells;
    const QStringList columns = {QStringLiteral("NUMFACT"), QStringLiteral("DATFACT"),
                                 QStringLiteral("MTHT")};
    for (const QString &c : columns) {
        headCells << tc(r(c, QStringLiteral("<w:b/>")));
        lineCells << tc(p(champ(QStringLiteral("L_") + c, QStringLiteral("."))));
    }
    b.body = p(r("Relevé de factures")) + tbl({tr(headCells), tr(lineCells)}, int(columns.size())) +
             p(r("Total HT ") + champ(QStringLiteral("SHTNET")) + r(" Total TTC ") +
               champ(QStringLiteral("STTC")));
    return b;
}

QList<Modele> modeles()
{
    return {{QStringLiteral("FACGEN.dotx"), &modeleFacgen},
            {QStringLiteral("FACGENMult.dotx"), &modeleFacgenMult}};
}

bool ecrireModeles(const QString &folder, QString *error)
{
    for (const Modele &m : modeles()) {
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
