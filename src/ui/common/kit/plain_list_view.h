#pragma once

class QListView;

// A list view that only shows what its delegate paints: no selection, no editing, no frame, a
// transparent background, pixel scrolling in 24 px steps, no horizontal bar, and the pointer
// followed for hover looks.
void makePlainListView(QListView& view);
