#pragma once
// Something that finishes on a later frame (a scene load, a web request). Routines can await
// any of them: `co_await op;` resumes on the first frame after IsDone() turns true.
#include <memory>

namespace Engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // True once the operation has finished (successfully or not). Never turns false again.
    virtual bool IsDone() const = 0;
    // 0..1; 1 when done.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Engine
