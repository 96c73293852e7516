#pragma once
// PNG picture support, which the main window's banner needs: held for as long as the object lives.
class TPngImageSupport {
 public:
  // Raises when the GUI library cannot read PNG pictures.
  TPngImageSupport();
  ~TPngImageSupport() = default;
  TPngImageSupport(const TPngImageSupport&) = delete;
  TPngImageSupport& operator=(const TPngImageSupport&) = delete;
};
