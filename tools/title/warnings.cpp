/*
 * Records warnings in order, duplicates included; silencing stops only the printing.
 */
#include "tools/title/warnings.h"

#include <iostream>

namespace vesparo::render {

void Warnings::Add(const std::string& text) {
  m_texts.push_back(text);
  if (!m_silent) std::cerr << "vesparo-render: warning: " << text << "\n";
}

}  // namespace vesparo::render
