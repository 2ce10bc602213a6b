// Inside the layer: the standard icons of the application's style, decoded when first drawn.
#pragma once

namespace zyl::win {

// Makes the application's style a proxy whose standard icons read their pictures only when
// first drawn. Qt gives the action bar an extension button (shown only when the items do not
// fit) whose icon would otherwise be decoded at once, loading every image plugin to tell the
// format of its files. Window thread only; called again, it leaves the proxy in place.
void DeferStandardIcons();

}  // namespace zyl::win
