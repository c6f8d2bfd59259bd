#pragma once

#include <QByteArrayView>

// Whether the PDF library may walk the file's outline. Its walk follows /First and /Next
// without noticing a node it has seen, so a loop in a damaged or hostile file never ends and
// eats memory. This check reads the objects from the bytes (objects in compressed object
// streams included) and answers true only when every outline reachable from a /Outlines entry
// is a finite tree: no node reached twice, every node found, at most 256 levels and 100,000
// nodes. An object defined more than once, and a key given twice, count with every
// definition and value: which one the library reads is not the check's to know. It errs on
// the safe side: where it cannot see the whole outline (an object stream it cannot decode,
// for example an encrypted one, or more ways through it than it walks) it answers false. A
// file without an outline is safe.
bool pdfOutlineIsSafe(QByteArrayView pdf);

// Whether the PDF library may load the file without its load waiting for ever on the page
// tree. The library walks from the catalog's /Pages through /Kids to each page and takes a way
// of more than 1,024 levels, as round a loop, for data still to come. This check reads the
// tree's objects through the cross-reference table (streams and object streams included; from
// every object in the file, every definition counting, where the table does not match the
// file) and answers false when a way through the tree leads back to a node on it, or deeper
// than those levels, or the tree has more than 4 million objects. A node shared by two parents
// is no loop. What it cannot see (an object stream it cannot decode) it answers true for.
bool pdfPageTreeIsSafe(QByteArrayView pdf);
