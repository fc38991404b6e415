// GetDelimitedItem: one field of a text split at a delimiter character.
#pragma once

#include <QChar>
#include <QString>

// The N-th field (counted from 1) of S, fields separated by single occurrences of
// Delimiter; empty when S has fewer fields or N is 0 or less.
QString GetDelimitedItem(int N, const QString& S, QChar Delimiter);
