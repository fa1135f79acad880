#include "ui/listops.h"

#include "forms/boundgrid.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "desktop/twips.h"
#include "excel/excelerror.h"
#include "forms/boundgrid.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "ui/fchercher.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"
#include "ui/gridrows.h"
#include "ui/listprint.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>

namespace ui {

ContexteListe &contexteListe()
{
    return core::ctx().state<ContexteListe>();
}

void resetContexteListe()
{
    contexteListe() = ContexteListe();
}

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The keyword (in capitals) at position i of the capitalised text, as a whole word.
bool wordAt(const QString &upper, qsizetype i, QLatin1String word)
{
    if (i > 0 && isIdentChar(upper.at(i - 1)))
        return false;
    if (!QStringView(upper).mid(i).startsWith(word))
        return false;
    const qsizetype end = i + word.size();
    return end >= upper.size() || !isIdentChar(upper.at(end));
}

// "ORDER" blanks "BY" at position i; the position after it, or -1.
qsizetype orderByAt(const QString &upper, qsizetype i)
{
    if (!wordAt(upper, i, QLatin1String("ORDER")))
        return -1;
    qsizetype j = i + 5;
    if (j >= upper.size() || !upper.at(j).isSpace())
        return -1;
    while (j < upper.size() && upper.at(j).isSpace())
        ++j;
    if (!wordAt(upper, j, QLatin1String("BY")))
        return -1;
    return j + 2;
}

// False, with the criterion's message, for a text the lists refuse.
bool critereAccepte(const QString &text)
{
    try {
        verifierCritere(text);
    } catch (const core::AppError &e) {
        QApplication::beep();
        forms::messageBox(e.description());
        return false;
    }
    return true;
}

void impossibleSurColonne()
{
    QApplication::beep();
    forms::messageBox(core::TRAD(QStringLiteral("Opération impossible sur cette colonne.")));
}

// A file name made of the grid's tooltip: it must name a file of the current folder.
bool nomFichierValide(const QString &name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Export: the workbook named after the grid's tooltip, in the current folder.
bool exporter(forms::GridBase *grid, forms::RecordControl *data)
{
    db::Bookmark before;
    const bool hadRecord = data && data->hasRecord();
    if (hadRecord)
        before = data->bookmark();
    bool result = false;
    const auto answer =
        forms::messageBox(core::TRAD(QStringLiteral("Confirmez-vous la création du fichier Excel ?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
    if (answer == QMessageBox::Yes) {
        const QString folder = core::ctx().Rep_Courant;
        const QString name = grid->toolTip() + QStringLiteral(".xlsx");
        QString failure;
        if (!nomFichierValide(grid->toolTip())) {
            failure = QStringLiteral("nom de fichier invalide \"%1\"").arg(name);
        } else {
            try {
                forms::WaitCursor wait;
                exporterGrille(grid, QDir(folder).filePath(name));
            } catch (const excel::ExcelError &e) {
                failure = e.message();
            }
        }
        if (failure.isEmpty()) {
            result = true;
            forms::messageBox(core::TRAD(QStringLiteral("Votre fichier Excel a été créé dans ")) + folder +
                              QLatin1Char('\n') + QStringLiteral("  Nom du fichier: ") + name);
        } else {
            forms::messageBox(core::TRAD(QStringLiteral("Le fichier Excel n'a pas été créé : ")) + failure,
                              QMessageBox::Ok, QMessageBox::Warning);
        }
    }
    if (hadRecord && data->recordset() && data->bookmark() != before)
        data->setBookmark(before);
    return result;
}

// Operation_liste with the column to work on given (0: the grid's active column).
bool operationListe(int operation, forms::GridBase *grid, forms::RecordControl *data, int column)
{
    try {
        if (!grid)
            throw core::AppError(91, QStringLiteral("Variable objet non définie"));
        if (operation == OpListeExporter)
            return exporter(grid, data);
        if (operation < OpListeFiltrer || operation > OpListeImprimer)
            return true;

        ContexteListe &c = contexteListe();
        if (data) {
            decouperRequete(data->recordSource(), c.Requete_Select, c.Requete_Where, c.Requete_OrderBy);
            c.Requete_Parametres = data->recordSourceParameters();
        }
        // The condition the list had before any list operation, and the values bound to it,
        // kept by the grid's own window.
        static const char *const parametresInitiaux = "volskarParametresInitiaux";
        QWidget *form = grid->window();
        if (data && forms::tag(form).trimmed().isEmpty()) {
            forms::setTag(form,
                          c.Requete_Where.trimmed().isEmpty() ? QStringLiteral("***") : c.Requete_Where);
            form->setProperty(parametresInitiaux, c.Requete_Parametres);
        }
        c.Requete_ParametresInitiaux = form->property(parametresInitiaux).toList();

        if (operation == OpListeImprimer) {
            imprimerListe(grid, form);
            return true;
        }

        int col = column > 0 ? column : grid->activeCol();
        if (col < 1 || col > grid->maxCols()) // an empty list has no active cell
            col = c.Liste_Col >= 1 && c.Liste_Col <= grid->maxCols() ? c.Liste_Col : 1;
        c.Liste_Col = col;
        if (grid->maxRows() > 0)
            grid->setActiveCell(std::max(1, grid->activeRow()), col);

        const QString field = champColonne(grid, col);
        if (field.isEmpty() || !data) {
            impossibleSurColonne();
            return true;
        }
        c.Liste_TypeCellule = grid->columnCellType(col);
        c.Liste_Titre = grid->headerText(col);
        c.Liste_Champ = field;
        c.Liste_Data = data;
        c.Liste_Grille = grid;
        c.Liste_Forme = form;

        struct Clear {
            ~Clear()
            {
                contexteListe().Liste_Data = nullptr;
                contexteListe().Liste_Grille = nullptr;
                contexteListe().Liste_Forme = nullptr;
            }
        } clear;
        if (operation == OpListeFiltrer) {
            FSELECT dialog(form);
            dialog.exec();
        } else if (operation == OpListeChercher) {
            FCHERCHE dialog(form);
            dialog.exec();
        } else {
            FCLASSE dialog(form);
            dialog.exec();
        }
    } catch (...) {
        forms::messageBox(QStringLiteral("Opération_liste: ") + core::currentErrorInfo().description,
                          QMessageBox::Ok, QMessageBox::Warning);
    }
    return true;
}

} // namespace

void decouperRequete(const QString &sql, QString &base, QString &condition, QString &order)
{
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    base.clear();
    condition.clear();
    order.clear();
    if (text.isEmpty())
        return;
    if (db::isPlainName(text)) {
        base = QStringLiteral("SELECT * FROM ") + text.toUpper();
        return;
    }

    // Capitals outside quoted texts and names; the positions stay those of the text.
    QString upper;
    upper.reserve(text.size());
    qsizetype wherePos = -1, whereEnd = -1, orderPos = -1, orderEnd = -1;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('[') ||
            ch == QLatin1Char('`')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            upper += ch;
            qsizetype j = i + 1;
            for (; j < text.size(); ++j) {
                upper += text.at(j);
                if (text.at(j) == close) {
                    // A doubled quote stays inside the text.
                    if (close != QLatin1Char(']') && j + 1 < text.size() && text.at(j + 1) == close) {
                        upper += text.at(++j);
                        continue;
                    }
                    break;
                }
            }
            i = j;
            continue;
        }
        upper += ch.toUpper();
        if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')'))
            --depth;
    }
    // The keywords at the outer level, outside quotes (found on the capitalised text, skipping
    // quoted parts again).
    depth = 0;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar ch = upper.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('[') ||
            ch == QLatin1Char('`')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            qsizetype j = i + 1;
            while (j < upper.size()) {
                if (upper.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < upper.size() && upper.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
            continue;
        }
        if (ch == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (ch == QLatin1Char(')')) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        if (wherePos < 0 && orderPos < 0 && wordAt(upper, i, QLatin1String("WHERE"))) {
            wherePos = i;
            whereEnd = i + 5;
            i = whereEnd - 1;
        } else if (orderPos < 0) {
            const qsizetype end = orderByAt(upper, i);
            if (end >= 0) {
                orderPos = i;
                orderEnd = end;
                i = end - 1;
            }
        }
    }
    const qsizetype baseEnd = wherePos >= 0 ? wherePos : (orderPos >= 0 ? orderPos : upper.size());
    base = upper.left(baseEnd).trimmed();
    if (wherePos >= 0)
        condition = upper.mid(whereEnd, (orderPos >= 0 ? orderPos : upper.size()) - whereEnd).trimmed();
    if (orderPos >= 0)
        order = upper.mid(orderEnd).trimmed();
}

QString nomChamp(const QString &field)
{
    for (const QString &part : field.split(QLatin1Char('.')))
        db::checkedName(part);
    return field;
}

ListeFigee::ListeFigee(forms::GridBase *grid)
    : m_grid(grid)
{
    if (auto *spread = qobject_cast<forms::SpreadGrid *>(grid)) {
        m_was = spread->redraw();
        spread->setRedraw(false);
    } else if (grid) {
        m_was = grid->view()->updatesEnabled();
        grid->view()->setUpdatesEnabled(false);
    }
}

ListeFigee::~ListeFigee()
{
    if (!m_grid)
        return;
    if (auto *spread = qobject_cast<forms::SpreadGrid *>(m_grid.data()))
        spread->setRedraw(m_was);
    else
        m_grid->view()->setUpdatesEnabled(m_was);
}

bool sauterDansListe(forms::GridBase *grid, forms::RecordControl *data, const QString &keyField, int *keyCode)
{
    const int key = *keyCode;
    QChar typed;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        typed = QChar(key);
    else if (key >= 96 && key <= 105)
        typed = QChar('0' + key - 96);
    else
        return false;
    *keyCode = 0;
    if (forms::screenPointer() != 0)
        return true;
    forms::setScreenPointer(11);
    const struct Pointeur {
        ~Pointeur() { forms::setScreenPointer(0); }
    } pointeur;
    positionnerListe(grid, data, keyField, QString(typed));
    return true;
}

void positionnerListe(forms::GridBase *grid, forms::RecordControl *data, const QString &keyField,
                      const QString &value)
{
    db::Recordset *rs = data->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return;
    const db::Bookmark before = rs->bookmark();
    rs->moveFirst();
    if (!rs->findFirst(keyField + QStringLiteral(" >= ?"), {value}))
        rs->moveLast();
    allerAuTrouve(grid, data, before, rs->bookmark());
}

bool allerAuTrouve(forms::GridBase *grid, forms::RecordControl *data, const QVariantList &before,
                   const QVariantList &found)
{
    db::Recordset *rs = data->recordset();
    const int position = rs->absolutePosition();
    if (!before.isEmpty())
        rs->setBookmark(before);
    // A data grid shows the record found with the rows about it; those ahead of it are read
    // when they are scrolled to.
    auto *list = qobject_cast<forms::DataGrid *>(grid);
    if (list && list->dataSource() == data && position >= list->maxRows())
        list->reachRow(position + 1);
    // An editable grid keeps its own active row: it is moved onto the record found (leaving
    // the row writes it, as any move does).
    auto *bound = qobject_cast<forms::BoundGrid *>(grid);
    if (bound && bound->dataSource() == data) {
        const int row = bound->rowOfPosition(position);
        if (row > 0 && row != bound->activeRow())
            bound->setActiveCell(row, std::max(1, bound->activeCol()));
    }
    return data->setBookmark(found);
}

QString sourceListe(const QString &base, const QString &condition, const QString &order)
{
    QString source = base;
    if (!condition.trimmed().isEmpty())
        source += QStringLiteral(" Where ") + condition.trimmed() + QLatin1Char(' ');
    if (!order.trimmed().isEmpty())
        source += QStringLiteral(" Order by ") + order.trimmed();
    return source + QLatin1Char(';');
}

QString champColonne(const forms::GridBase *grid, int col)
{
    if (auto *data = qobject_cast<const forms::DataGrid *>(grid))
        return data->columnDataField(col);
    if (auto *spread = qobject_cast<const forms::SpreadGrid *>(grid))
        return spread->columnDataField(col);
    return QString();
}

void relireListe(forms::GridBase *grid, forms::RecordControl *data)
{
    if (auto *spread = qobject_cast<forms::SpreadGrid *>(grid))
        spread->setMaxRows(0);
    data->refresh();
}

QString echapperLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

QString echapperLikeFind(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('%') || c == QLatin1Char('?') ||
            c == QLatin1Char('_') || c == QLatin1Char('[') || c == QLatin1Char('#'))
            escaped += QLatin1Char('[') + QString(c) + QLatin1Char(']');
        else
            escaped += c;
    }
    return escaped;
}

void placerDialogueListe(QWidget *dialog, bool auClic)
{
    dialog->adjustSize();
    const QSize size = dialog->frameGeometry().size();
    const ContexteListe &c = contexteListe();
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QPoint at;
    const core::MENUVSKR *band = core::bandeau();
    const core::Context &ctx = core::ctx();
    if (auClic && c.Liste_ClicX != 0 && c.Liste_ClicY != 0) {
        // At the click, kept on the screen.
        at = QPoint(std::min(c.Liste_ClicX, area.right() - size.width()),
                    std::min(c.Liste_ClicY, area.bottom() - size.height()));
    } else if (band && ctx.Zone_Hauteur > 0) {
        at.setY(desktop::toPixelsY((ctx.Zone_Hauteur - desktop::toTwipsY(size.height())) / 2 + ctx.Zone_Top));
        at.setX(band->geometry().left() + (band->frameGeometry().width() - size.width()) / 2);
    } else {
        at = QPoint(area.left() + (area.width() - size.width()) / 2,
                    area.top() + (area.height() - size.height()) / 2);
    }
    dialog->move(std::max(area.left(), at.x()), std::max(area.top(), at.y()));
}

bool Operation_liste(int operation, forms::GridBase *grid, forms::RecordControl *data)
{
    return operationListe(operation, grid, data, 0);
}

void Lancer_Operation_Liste(QWidget *form, forms::GridBase *grid, forms::RecordControl *data, int clickType,
                            int col, int row, int x, int y)
{
    Q_UNUSED(form);
    Q_UNUSED(clickType);
    ContexteListe &c = contexteListe();
    if (col <= 0) {
        c.Liste_ClicX = 0;
        c.Liste_ClicY = 0;
        return;
    }
    c.Liste_ClicX = x;
    c.Liste_ClicY = y;
    if (grid->maxRows() > 0)
        grid->setActiveCell(row >= 1 ? row : std::max(1, grid->activeRow()), col);
    Marquer_Colonne(grid);
    QCoreApplication::processEvents();
    struct Reset {
        ~Reset()
        {
            contexteListe().Liste_ClicX = 0;
            contexteListe().Liste_ClicY = 0;
        }
    } reset;
    operationListe(row >= 1 ? OpListeChercher : OpListeFiltrer, grid, data, col);
}

void verifierCritere(const QString &text)
{
    if (text.contains(QChar(0)))
        throw core::AppError(13, core::TRAD(QStringLiteral("Critère incorrect : le texte contient un "
                                                            "caractère nul")));
}

void Recherche_Liste(forms::RecordControl *data, forms::GridBase *grid, int mode)
{
    if (mode < 0 || mode > 3)
        return;
    // The initial source and the values bound to it, which the restore gives back together.
    static const char *const initialParameters = "volskarInitialParameters";
    if (forms::tag(data).isEmpty()) {
        forms::setTag(data, data->recordSource());
        data->setProperty(initialParameters, data->recordSourceParameters());
    }
    if (mode == 3) {
        // The whole list, whatever the grid shows: after a selection that matched nothing it
        // may have no active column.
        if (data->recordSource() != forms::tag(data)) {
            const int col = grid->activeCol();
            ListeFigee frozen(grid);
            data->setRecordSource(forms::tag(data), data->property(initialParameters).toList());
            relireListe(grid, data);
            if (col > 0)
                grid->setActiveCell(grid->activeRow(), col);
        }
        return;
    }
    const int col = grid->activeCol();
    const QString field = champColonne(grid, col);
    if (field.isEmpty()) {
        impossibleSurColonne();
        return;
    }
    const QString header = grid->headerText(col);
    QString base, condition, order;
    decouperRequete(data->recordSource(), base, condition, order);

    std::optional<ListeFigee> frozen;
    auto reread = [&] {
        frozen.emplace(grid);
        relireListe(grid, data);
    };
    // A new order keeps the condition and the values bound to it; a new condition replaces the
    // one that held them.
    const QVariantList parameters = data->recordSourceParameters();
    auto rebuild = [&](bool sameCondition) {
        QString source =
            base + (condition.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" Where ") + condition);
        if (!order.isEmpty())
            source += QStringLiteral(" Order by ") + order;
        data->setRecordSource(source, sameCondition ? parameters : QVariantList());
        reread();
    };
    switch (mode) {
    case 0: {
        const QString answer = forms::inputBox(core::TRAD(QStringLiteral("Critère de sélection (")) + header +
                                               QStringLiteral(") : "))
                                   .trimmed();
        if (!critereAccepte(answer))
            return;
        // The rows whose field starts with the answer; the empty answer keeps those with a value.
        condition = nomChamp(field) + QStringLiteral(" LIKE ") +
                    db::sqlQuote(echapperLike(answer) + QLatin1Char('%')) + QStringLiteral(" ESCAPE '!'");
        rebuild(false);
        break;
    }
    case 1: {
        const QString answer = forms::inputBox(core::TRAD(QStringLiteral("Expression à rechercher (")) +
                                               header + QStringLiteral(") : "));
        if (!critereAccepte(answer))
            return;
        db::Recordset *rs = data->recordset();
        if (!rs)
            break;
        const db::Bookmark before = data->hasRecord() ? rs->bookmark() : db::Bookmark();
        const QString pattern = QLatin1Char('*') + echapperLikeFind(answer) + QLatin1Char('*');
        if (rs->findFirst(nomChamp(field) + QStringLiteral(" LIKE ?"), {pattern}))
            allerAuTrouve(grid, data, before, rs->bookmark());
        break;
    }
    case 2:
        order = nomChamp(field);
        rebuild(true);
        break;
    }
    grid->setActiveCell(grid->activeRow(), col);
}

} // namespace ui
