// Inside the layer: profile writes made while a window procedure runs reach the file together,
// in one replacement, when the outermost dispatch returns; a save of many keys is then never
// found half done. Outside any batch every write replaces the file at once.
#pragma once

namespace zyl::prf {

// Counted, so dispatches may nest; called on the window thread.
void BeginWriteBatch();
// Leaving the outermost batch puts every changed profile in place. A write of the batch that
// failed has undone the batch's changes: the previous file stays whole and nothing is pending.
void EndWriteBatch();

class WriteBatch {
 public:
  WriteBatch() { BeginWriteBatch(); }
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  ~WriteBatch() { EndWriteBatch(); }
};

}  // namespace zyl::prf
