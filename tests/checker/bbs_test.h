// A test fixture with a fresh sample BBS for every test.
#pragma once

#include <gtest/gtest.h>

#include "tests/checker/bbs_tree.h"

class BbsTest : public ::testing::Test {
 protected:
  void SetUp() override { tree = MakeBbsTree(); }
  void TearDown() override { RemoveBbsTree(tree); }
  // Sets one text field of the configuration and writes MERVOCK.CFG.
  void Configure(FixedText<255>& field, const char* value) {
    StoreText(field, value);
    WriteConfig(tree);
  }
  BbsTree tree;
};
