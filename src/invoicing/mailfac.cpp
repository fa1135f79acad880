#include "invoicing/mailfac.h"

#include "invoicing/compofac.h"
#include "invoicing/echeance.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "office/pdfmail.h"
#include "office/remplirsignets.h"
#include "reference/regles.h"
#include "ui/documents.h"
#include "core/valeurs.h"
#include "word/application.h"
#include "word/document.h"
#include "word/libreoffice.h"
#include "word/table.h"
#include "word/worderror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <optional>

namespace invoicing {

namespace {

const QString motifMontant = QStringLiteral("## ### ##0.00");

double nombre(const db::Recordset &row, const char *field)
{
    const QVariant v = row.value(QString::fromLatin1(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

QString texte(const db::Recordset &row, const char *field)
{
    return office::texteChamp(row.value(QString::fromLatin1(field)));
}

} // namespace

QString Document_Facture(const QString &numFact)
{
    return ui::Rech_Doc(core::Rep_Fichiers_Appli(), numFact.right(7) + QStringLiteral(".FAC"));
}

bool Facture_Editee(const QString &numFact)
{
    const QString fichier = Document_Facture(numFact);
    return !fichier.isEmpty() && QFile::exists(fichier);
}

bool Revoir_Document(office::WordObject &word, const QString &fichier, bool lecture)
{
    const QString montre = lecture ? ui::Copie_Lecture(fichier) : fichier;
    if (montre.isEmpty())
        return false;
    office::GWORD &w = office::Obj_Word();
    w.W_CreationObjet(word);
    w.W_FenAppAfficher(word);
    w.W_FenAppRestauration(word);
    w.W_FenAppDeplacement(word, QStringLiteral("Microsoft Word"), 0, 0);
    w.W_FenAppDimension(word, QStringLiteral("Microsoft Word"), 600, 450);
    if (lecture)
        w.W_FichierOuvrirRO(word, montre);
    else
        w.W_FichierOuvrir(word, montre);
    w.W_FenDocAgrandissement(word, 1);
    w.W_DebutDocument(word);
    if (!word)
        throw core::AppError(429, QStringLiteral("Word n'a pas pu être démarré"));
    QString erreur;
    if (!word->activateWord(&erreur))
        throw core::AppError(429, erreur);
    return true;
}

QString Destinataire_Facture(const QVariant &emailFact, const QVariant &email)
{
    const QString facturation = emailFact.isNull() ? QString() : emailFact.toString();
    if (!facturation.isEmpty())
        return facturation;
    return email.isNull() ? QString() : email.toString();
}

QString Destinataire_Client(db::Database &db, const QString &codeCli)
{
    auto rs =
        db.openRecordset(QStringLiteral("SELECT TCLI_EMAILFACT, TCLI_EMAIL FROM TCLI WHERE TCLI_CODE = ?"),
                         {codeCli}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return {};
    return Destinataire_Facture(rs->value(QStringLiteral("TCLI_EMAILFACT")),
                                rs->value(QStringLiteral("TCLI_EMAIL")));
}

void Envoyer_Factures(db::Database &db, const QStringList &numeros)
{
    // Every document checked before the first export.
    QList<word::LibreOffice::Job> exports;
    QStringList pieces;
    for (const QString &numero : numeros) {
        const QString document = Document_Facture(numero);
        if (document.isEmpty() || !QFile::exists(document)) {
            forms::messageBox(core::TRAD(QStringLiteral("L'édition de la facture n'a pas été effectuée.")));
            return;
        }
        exports.append({document, office::cheminPdf(document)});
        pieces << office::cheminPdf(document);
    }
    // The recipient: the invoices' own customer, by the rule of the single invoice's mail.
    QSet<QString> clients;
    QString codeCli;
    for (const QString &numero : numeros) {
        auto rs = db.openRecordset(QStringLiteral("SELECT TFAC_CodCli FROM TFAC WHERE TFAC_NumFact = ?"),
                                   {numero}, db::OpenMode::ReadOnly);
        codeCli = rs->eof() ? QString() : rs->text(QStringLiteral("TFAC_CodCli"));
        clients.insert(codeCli);
    }
    if (clients.size() > 1) {
        forms::messageBox(core::TRAD(QStringLiteral("Les factures choisies sont de plusieurs clients.")));
        return;
    }
    const QString destinataire = Destinataire_Client(db, codeCli);
    // The PDFs in one run; nothing is mailed unless every one was written.
    QString erreur;
    if (!word::LibreOffice(office::wordSettings()).exportPdfs(exports, &erreur))
        throw word::WordError(word::ErrConversion, erreur);
    QCoreApplication::processEvents();
    pieces << QString(); // the spare last entry
    office::Envoi_mail_multi(pieces, QStringLiteral("Factures "), destinataire);
}

QList<FactureMult> Liste_Factures_Mult(db::Database &db, const QString &codeCli, const QDate &debut,
                                       const QDate &fin)
{
    // Custom-job invoices only, so that every invoice listed can be written in the grouped
    // document; a Null job number does not pass "<> '*'".
    QString sql =
        QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_MtHT FROM TFAC "
                       "WHERE TFAC_NumAff <> ? AND TFAC_CodCli = ? AND SUBSTR(TFAC_NumFact, 1, 2) <> ? "
                       "AND TFAC_MtHT > ? AND TFAC_TypAff = ?");
    QVariantList params = {QStringLiteral("*"), codeCli, QStringLiteral("PF"), 0.0, QStringLiteral("SPE")};
    if (debut.isValid()) {
        sql += QStringLiteral(" AND TFAC_DatFact >= ?");
        params << debut;
    }
    if (fin.isValid()) {
        sql += QStringLiteral(" AND TFAC_DatFact <= ?");
        params << fin;
    }
    sql += QStringLiteral(" ORDER BY TFAC_DatFact DESC, TFAC_NumFact DESC");
    QList<FactureMult> liste;
    for (auto rs = db.openRecordset(sql, params, db::OpenMode::ReadOnly); !rs->eof(); rs->moveNext()) {
        FactureMult f;
        f.numFact = rs->text(QStringLiteral("TFAC_NumFact"));
        f.datFact = rs->value(QStringLiteral("TFAC_DatFact"));
        f.numAff = rs->value(QStringLiteral("TFAC_NumAff"));
        f.mtHT = nombre(*rs, "TFAC_MtHT");
        f.editee = Facture_Editee(f.numFact);
        liste.append(f);
    }
    return liste;
}

std::unique_ptr<db::Recordset> Factures_Regroupees(db::Database &db, const QString &codeCli,
                                                   const QDate &debut, const QDate &fin,
                                                   const QStringList *retenues)
{
    QString sql =
        QStringLiteral("SELECT * FROM TFAC LEFT JOIN TAFF ON TFAC.TFAC_NumAff = TAFF.TAFF_Numaff "
                       "WHERE SUBSTR(TFAC_NumFact, 1, 3) <> ? AND TFAC_TypAff = ? AND TFAC_CodCli = ?");
    QVariantList params = {QStringLiteral("PF-"), QStringLiteral("SPE"), codeCli};
    if (debut.isValid() && fin.isValid()) {
        sql += QStringLiteral(" AND TFAC_DatFact >= ? AND TFAC_DatFact <= ?");
        params << debut << fin;
    }
    if (retenues) {
        if (retenues->isEmpty()) {
            sql += QStringLiteral(" AND 1 = 0");
        } else {
            sql += QStringLiteral(" AND TFAC_NumFact IN (");
            for (qsizetype i = 0; i < retenues->size(); ++i) {
                sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
                params << retenues->at(i);
            }
            sql += QLatin1Char(')');
        }
    }
    sql += QStringLiteral(" ORDER BY TFAC_NumFact");
    return db.openRecordset(sql, params, db::OpenMode::ReadOnly);
}

const QStringList &Signets_Colonnes_Mult()
{
    static const QStringList signets = {QStringLiteral("NUMAFF"),     QStringLiteral("NUMFACTDET"),
                                        QStringLiteral("DATFACTDET"), QStringLiteral("RESUME"),
                                        QStringLiteral("NUMDEV"),     QStringLiteral("NUMBL"),
                                        QStringLiteral("IMMAT"),      QStringLiteral("MTHT"),
                                        QStringLiteral("MTTVA"),      QStringLiteral("MTTTC"),
                                        QStringLiteral("CONDREGL"),   QStringLiteral("DATREGLDET")};
    return signets;
}

QString Conditions_Mult(const db::Recordset &facture, const QString &modeClient)
{
    const QString mode = texte(facture, "TFAC_ModRegl");
    return Texte_Conditions(texte(facture, "TFAC_CondPaie"), mode.trimmed().isEmpty() ? modeClient : mode);
}

QDate Echeance_Mult(const db::Recordset &facture)
{
    return Calcul_Echeance(texte(facture, "TFAC_CondPaie"), facture.value(QStringLiteral("TFAC_DatFact")).toDate());
}

double MtHT_Mult(const db::Recordset &row)
{
    // The stored amount is after the cash discount already: it is not taken off again.
    return nombre(row, "TFAC_MtHT");
}

QString Cellule_Mult(const db::Recordset &row, const QString &signet, const QString &modeClient)
{
    if (signet == QLatin1String("NUMAFF"))
        return texte(row, "TFAC_NumAff");
    if (signet == QLatin1String("NUMFACTDET"))
        return texte(row, "TFAC_NumFact");
    if (signet == QLatin1String("DATFACTDET"))
        return texte(row, "TFAC_DatFact");
    if (signet == QLatin1String("RESUME"))
        return texte(row, "TAFF_LibOpe");
    if (signet == QLatin1String("NUMDEV"))
        return texte(row, "TAFF_NumDev");
    if (signet == QLatin1String("NUMBL"))
        return QStringLiteral("BL") + texte(row, "TAFF_Numaff");
    if (signet == QLatin1String("IMMAT"))
        return texte(row, "TAFF_Immatr");
    // The total is the amount excluding VAT plus the VAT, as the sums add them.
    if (signet == QLatin1String("MTHT"))
        return core::Format_Nombre(MtHT_Mult(row), motifMontant);
    if (signet == QLatin1String("MTTVA"))
        return core::Format_Nombre(core::Arrondi(nombre(row, "TFAC_MtTVA"), 2), motifMontant);
    if (signet == QLatin1String("MTTTC"))
        return core::Format_Nombre(MtHT_Mult(row) + core::Arrondi(nombre(row, "TFAC_MtTVA"), 2), motifMontant);
    // Each invoice's own terms and the due date they give.
    if (signet == QLatin1String("CONDREGL"))
        return Conditions_Mult(row, modeClient);
    if (signet == QLatin1String("DATREGLDET"))
        return Echeance_Mult(row).toString(QStringLiteral("dd/MM/yyyy"));
    return {};
}

void SommesMult::ajouter(const db::Recordset &row)
{
    const double port = nombre(row, "TFAC_FraisTransp");
    const double fraisFac = nombre(row, "TFAC_FraisFac");
    ht += MtHT_Mult(row);
    tva += nombre(row, "TFAC_MtTVA");
    this->port += port;
    tvaPort += reference::Montant_TVA(port, texte(row, "TFAC_CodTVAport"));
    frais += fraisFac;
    tvaFrais += reference::Montant_TVA(fraisFac, texte(row, "TFAC_CodTVAFraisFac"));
}

QString Nom_Document_Mult(const QString &codeCli, const QDateTime &quand, int rang)
{
    QString nom = QStringLiteral("MULT_") + codeCli + quand.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (QChar &ch : nom)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('-') &&
            ch != QLatin1Char('_'))
            ch = QLatin1Char('_');
    if (rang > 1)
        nom += QLatin1Char('_') + QString::number(rang);
    return nom + QStringLiteral(".docx");
}

bool Remplir_Tableau_Mult(office::WordObject &objWord, db::Recordset &factures, SommesMult &sommes,
                          const QString &modeClient)
{
    word::Document *doc = objWord->activeDocument();
    // The detail table is the table of the first column bookmark found (normally "NUMAFF");
    // bookmarks outside it are not columns.
    std::optional<word::Table> tableau;
    QStringList colonnes;
    office::GWORD &w = office::Obj_Word();
    for (const QString &nom : Signets_Colonnes_Mult()) {
        if (!w.W_Existe_Signet(objWord, nom) || !doc->selection().inTable())
            continue;
        const QList<word::Cell> cellules = doc->selection().cells();
        if (cellules.isEmpty())
            continue;
        const word::Table t = cellules.first().table();
        if (!tableau) {
            tableau = t;
            colonnes = QStringList(t.columnCount());
        } else if (t.range().start() != tableau->range().start()) {
            continue;
        }
        const int c = cellules.first().columnIndex();
        if (c >= 1 && c <= colonnes.size())
            colonnes[c - 1] = nom; // a later bookmark of the same column replaces an earlier one
    }
    if (!tableau)
        return false;

    // Room for the invoices below the heading and the template's row.
    int n = 0;
    for (factures.moveFirst(); !factures.eof(); factures.moveNext())
        ++n;
    const int premiere = tableau->rowCount() >= 2 ? 2 : 1;
    tableau->select();
    doc->selection().insertRowsBelow(n > 1 ? n - 1 : 1);
    int ligne = premiere;
    for (factures.moveFirst(); !factures.eof(); factures.moveNext()) {
        for (int c = 1; c <= colonnes.size(); ++c)
            if (!colonnes.at(c - 1).isEmpty() && c <= tableau->cellCount(ligne))
                tableau->cell(ligne, c).range().setText(Cellule_Mult(factures, colonnes.at(c - 1), modeClient));
        ++ligne;
        sommes.ajouter(factures);
    }
    return true;
}

void Remplir_Totaux_Mult(office::WordObject &objWord, db::Recordset &client, const SommesMult &sommes,
                         const QString &condition, const QDate &echeance)
{
    office::GWORD &w = office::Obj_Word();
    office::compo_user_cli(objWord, client);
    office::compo_notes_cli(objWord, client);
    if (!client.isNull(QStringLiteral("TCLI_TVAINTRA")))
        w.Remplir_Signet(objWord, QStringLiteral("TVAINTRA"),
                         client.text(QStringLiteral("TCLI_TVAINTRA")) + QLatin1Char(' '));
    w.W_AffichageNotesBasPg(objWord);
    if (sommes.ht != 0)
        w.Remplir_Signet(objWord, QStringLiteral("SMTHT"), core::Format_Nombre(sommes.ht, motifMontant));
    w.Remplir_Signet(objWord, QStringLiteral("SMTTVA"),
                     core::Format_Nombre(sommes.tva, QStringLiteral("# ### ##0.00")));
    const auto partiel = [&](const char *nom, double valeur) {
        if (valeur != 0)
            w.Remplir_Signet(objWord, QString::fromLatin1(nom),
                             core::Format_Nombre(valeur, motifMontant).trimmed());
    };
    partiel("MTHTPORT", sommes.port);
    partiel("MTTVAPORT", sommes.tvaPort);
    partiel("MTHTFRAISFAC", sommes.frais);
    partiel("MTTVAFRAISFAC", sommes.tvaFrais);
    w.Remplir_Signet(objWord, QStringLiteral("STTC"), core::Format_Nombre(sommes.total(), motifMontant));
    w.Remplir_Signet(objWord, QStringLiteral("SCOND"), condition);
    w.Remplir_Signet(objWord, QStringLiteral("DATREGL"), echeance.toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace invoicing
