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
