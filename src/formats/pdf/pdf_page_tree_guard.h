#pragma once

#include <QByteArrayView>

// Whether the PDF library may load the file without its load waiting for ever on the page
// tree. The library walks from the catalog's /Pages through /Kids to each page and takes a way
// of more than 1,024 levels, as round a loop, for data still to come. This check reads the
// tree's objects through the cross-reference table (streams and object streams included; from
// every object in the file, every definition counting, where the table does not match the
// file) and answers false when a way through the tree leads back to a node on it, or deeper
// than those levels, or the tree has more than 4 million objects. A node shared by two parents
// is no loop. What it cannot see (an object stream it cannot decode) it answers true for.
bool pdfPageTreeIsSafe(QByteArrayView pdf);
