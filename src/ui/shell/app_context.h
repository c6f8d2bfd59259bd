#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>

class QWidget;

// A screen asked for a service that its window's context does not hold, or a widget has no
// context at all. A programming error, never a user's.
class ServiceNotFoundError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The services a window's screens take, one per type: the application object provides them
// (the settings store, the library services, the auto-save, the navigation stack) and every
// widget of the window reaches them through `of(widget)`. Services are not owned unless given
// as shared pointers. UI thread only.
class AppContext : public QObject {
    Q_OBJECT
public:
    // Becomes the context of `root` and of every widget below it.
    explicit AppContext(QWidget* root);
    ~AppContext() override;

    // The context of the window that holds `widget`; throws ServiceNotFoundError without one.
    static AppContext& of(const QWidget* widget);
    // Null instead of the error.
    static AppContext* find(const QWidget* widget);

    // The service of type T of the widget's context; throws ServiceNotFoundError naming T when
    // the context or the service is missing.
    template <typename T>
    static T& service(const QWidget* widget) {
        return of(widget).get<T>();
    }

    // Provides `service` as the T of this context, replacing an earlier one.
    template <typename T>
    void provide(T* service) {
        m_services[std::type_index(typeid(T))] = {service, {}};
    }
    template <typename T>
    void provide(std::shared_ptr<T> service) {
        T* raw = service.get();
        m_services[std::type_index(typeid(T))] = {raw, std::move(service)};
    }
    template <typename T>
    void remove() {
        m_services.erase(std::type_index(typeid(T)));
    }

    template <typename T>
    T* find() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.raw);
    }
    template <typename T>
    T& get() const {
        if (T* s = find<T>()) return *s;
        throw ServiceNotFoundError(missingMessage(typeid(T)));
    }

    // "No <type> in this screen's context", with the type's readable name.
    static std::string missingMessage(const std::type_info& type);

private:
    struct Entry {
        void* raw = nullptr;
        std::shared_ptr<void> owner;
    };
    QWidget* m_root;
    std::map<std::type_index, Entry> m_services;
};
