/*
 * Registers scene builders and swaps the active scene by destroying the old scene's object trees
 * and running the new builder. LoadScene does this at once, while LoadSceneAsync only queues a
 * request. Objects moved to the persistent scene are passed over when the old one is unloaded.
 */
#include "engine/World.h"

#include <stdexcept>
#include <string>

namespace engine {

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    sceneBuilders_[buildIndex] = {std::move(name), std::move(builder)};
}

void World::LoadScene(int buildIndex) {
    PerformSceneLoad(buildIndex);
}

AsyncOperation World::LoadSceneAsync(int buildIndex) {
    // An unknown index throws here, at the caller, rather than when the queued load is carried
    // out.
    if (!sceneBuilders_.count(buildIndex))
        throw std::out_of_range("LoadSceneAsync: no scene with build index " +
                                std::to_string(buildIndex));
    auto state = std::make_shared<AsyncOperationState>();
    state->buildIndex = buildIndex;
    pendingLoads_.push_back(state);
    return AsyncOperation(state);
}

void World::PerformSceneLoad(int buildIndex) {
    auto found = sceneBuilders_.find(buildIndex);
    if (found == sceneBuilders_.end())
        throw std::out_of_range("LoadScene: no scene with build index " +
                                std::to_string(buildIndex));
    // Unload: every root of the old scene goes, with its tree.
    Scene* old = activeScene_.get();
    // Roots are gathered first as Refs, because destroying one may also end another; those come
    // back null and are skipped.
    std::vector<Ref<GameObject>> roots;
    for (const auto& object : objects_)
        if (Live(object) && object->scene_ == old && !object->transform().parent())
            roots.emplace_back(object.get());
    for (const auto& root : roots)
        if (GameObject* object = root.get()) DestroyNow(*object);
    RunDestroyQueues();
    // Frames of stopped sequences are destroyed before the sweep, so their locals' destructors run
    // first.
    CollectRoutines();
    SweepDead(true);

    auto scene = std::make_unique<Scene>();
    scene->buildIndex_ = buildIndex;
    scene->name_ = found->second.first;
    activeScene_ = std::move(scene);
    // Whatever the builder appends from this index on belongs to the new scene.
    std::size_t firstNew = objects_.size();
    found->second.second(*this);
    std::vector<GameObject*> built;
    for (std::size_t i = firstNew; i < objects_.size(); ++i)
        if (objects_[i] && !objects_[i]->released_) built.push_back(objects_[i].get());
    ReleaseObjects(std::move(built));
}

void World::DontDestroyOnLoad(GameObject& object) {
    // Unloading destroys whole trees from their roots, so moving only the given object would not
    // keep it.
    Transform* root = &object.transform();
    while (root->parent()) root = root->parent();
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        at->gameObject().scene_ = persistentScene_.get();
        for (Transform* child : at->children()) stack.push_back(child);
    }
}

}  // namespace engine
