#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "charts/smTools/SMHeader.h"
#include "charts/smTools/SMMeasure.h"

// A StepMania ".sm" file split into its header and, for a "dance-double" chart right after the
// header, the raw lines of each measure. Nothing is converted.
class SMFile
{
public:
    // The file's lines (split at "\n"; a "\r" stays on its line). A file that ends before its
    // header or note block does stops there: the block read so far is kept.
    explicit SMFile(std::vector<std::string> data);

    // Reads a plain file path. Throws std::runtime_error naming the path when it cannot be read.
    static std::shared_ptr<SMFile> loadFile(const std::string& path);

    std::vector<std::string> _fileData;
    double _readTime = 0;
    std::unique_ptr<SMHeader> header;
    // None when the file holds no "dance-double" chart.
    std::optional<std::vector<SMMeasure>> measures;
};
