#pragma once
// Tabbed pages as they go. As a notebook's pages are removed, a screen
// reader asks the toolkit about each page it is told has gone, and the
// toolkit, asked for the tab of a page it no longer holds, reports a
// critical for every question. GUI thread only.
class wxNotebook;

namespace quill::platform {

// To be called as the window holding the notebook is destroyed, before its
// pages go: the tabs are hidden (the window is no longer shown), and a page
// without a tab is not looked for among the notebook's pages.
void before_notebook_goes(wxNotebook* notebook);

}  // namespace quill::platform
