/*
 * Builds and asks the confirmation shown before ticked list rows are deleted. TickedEntries turns
 * the rows into display texts, NameEntries shortens them to one phrase, EntriesQuestion puts
 * count, noun and phrase into the language text, and ConfirmDelete asks it.
 */
#include "TDeleteQuestionU.h"

#include "TLanguageU.h"

#include <QString>

#include <algorithm>
#include <QTableWidget>

namespace plxui {
namespace noun {
const TEntryNoun Delegates{&TLanguage::FRM_DeleteAsk_Text4, &TLanguage::FRM_DeleteAsk_Text5};
const TEntryNoun Groups{&TLanguage::FRM_DeleteAsk_Text6, &TLanguage::FRM_DeleteAsk_Text7};
const TEntryNoun AgendaItems{&TLanguage::FRM_DeleteAsk_Text8, &TLanguage::FRM_DeleteAsk_Text9};
const TEntryNoun SignInTasks{&TLanguage::FRM_DeleteAsk_Text10, &TLanguage::FRM_DeleteAsk_Text11};
const TEntryNoun Doors{&TLanguage::FRM_DeleteAsk_Text12, &TLanguage::FRM_DeleteAsk_Text13};
const TEntryNoun Proposals{&TLanguage::FRM_DeleteAsk_Text14, &TLanguage::FRM_DeleteAsk_Text15};
const TEntryNoun ProjectionItems{&TLanguage::FRM_DeleteAsk_Text16, &TLanguage::FRM_DeleteAsk_Text17};
const TEntryNoun Users{&TLanguage::FRM_DeleteAsk_Text18, &TLanguage::FRM_DeleteAsk_Text19};
}

std::vector<std::string> TickedEntries(const QTableWidget* list, int nameColumn)
{
    std::vector<std::string> entries;
    if (!list)
        return entries;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QTableWidgetItem* first = list->item(r, 0);
        // A row without an item in column 0 has no tick to read and is passed over.
        if (!first || first->checkState() != Qt::Checked)
            continue;
        QString text = first->text().trimmed();
        // Column 0 is already in the text, so only a later column is appended; a blank one adds no
        // trailing space.
        if (nameColumn > 0)
            if (const QTableWidgetItem* name = list->item(r, nameColumn); name && !name->text().trimmed().isEmpty())
                text += QLatin1Char(' ') + name->text().trimmed();
        entries.push_back(text.toStdString());
    }
    return entries;
}

std::string NameEntries(const std::vector<std::string>& entries)
{
    const std::string separator = LangOr(&TLanguage::FRM_DeleteAsk_Text2, "、");
    std::string named;
    const size_t shown = std::min(entries.size(), size_t(kNamedEntries));
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0)
            named += separator;
        named += entries[i];
    }
    // With 7 entries, 5 are named and the text adds that 2 more follow; with exactly 5, the joined
    // names stand alone.
    if (entries.size() > shown)
        named = QString::fromStdString(LangOr(&TLanguage::FRM_DeleteAsk_Text3, "%1 等，另有 %2 项"))
                    .arg(QString::fromStdString(named), QString::number(entries.size() - shown))
                    .toStdString();
    return named;
}

std::string EntriesQuestion(TText question, const TEntryNoun& what, const std::vector<std::string>& entries)
{
    // Only a count of exactly 1 takes the singular; 0 takes the plural too.
    const std::string noun = Lang(entries.size() == 1 ? what.One : what.Many);
    // The noun and the names go in through a single arg call, so an entry whose name contains
    // something like %3 is not itself taken for a placeholder.
    return QString::fromStdString(LangOr(question, "%1 %2：%3？"))
        .arg(entries.size())
        .arg(QString::fromStdString(noun), QString::fromStdString(NameEntries(entries)))
        .toStdString();
}

bool ConfirmDelete(const TEntryNoun& what, const std::vector<std::string>& entries)
{
    return Confirmed(EntriesQuestion(&TLanguage::FRM_DeleteAsk_Text1, what, entries));
}
}
