-- engine/core.lua: the Lua side of the engine's class system.
--
-- Every class that scripts can see is a table registered here under its name. The engine
-- announces its native classes (createCppClass, then setupMetatable) and fills their tables
-- with bound methods and with "__getters" and "__setters" entries. Scripts declare classes of
-- their own with the global `class`:
--
--     local MyButton = class("MyButton", "Button")   -- derives from the native "Button"
--
--     function MyButton:init(description)            -- runs once the native object exists
--         self.clicks = 0
--     end
--
--     function MyButton:click()                      -- methods are plain functions
--         self.clicks = self.clicks + 1
--     end
--
--     -- properties: reading button.total calls the getter, assigning it the setter
--     MyButton.__getters.total = function(self) return self.clicks end
--     MyButton.__setters.total = function(self, value) self.clicks = value end
--
--     local Shop = class("Shop")                      -- a class of its own, without a base
--
-- A base may be a native class or another script class, and may be declared later than the
-- class that names it. Objects come from descriptions such as {class = "MyButton", x = 10};
-- a class without a native factory is made by its nearest native base and then takes this
-- class's table as its metatable, so its methods, properties and "init" apply.
--
-- A class table is also the metatable of its objects. Reading a field that the object lacks
-- finds, in this order, a field of the class or of one of its bases (methods), then a
-- "__getters" entry of the class or of one of its bases, called with the object (properties).
-- Assigning a field that the class or a base declares in "__setters" calls that setter; any
-- other assignment lands in the object itself.
-- Class tables hold "classname" (the name), "class" (the table itself), "__base" (the base
-- class table), "__getters" and "__setters"; names starting with "__" are the system's own.
-- Add entries to "__getters" and "__setters"; do not replace the tables: the classes that derive
-- from this one keep the old ones, and so may objects that have read the property before.
--
-- The engine runs this file more than once; the registry lives on in the global "__classes".

local registry = rawget(_G, "__classes")
if type(registry) ~= "table" then
    registry = {
        declared = {}, -- name -> class table, for every declared class
        native = {}, -- name -> true, for the classes the engine declared
        pending = {}, -- name -> table of a base that is named but not declared yet
        common = {}, -- methods every object finds after its class chain
        tostring = tostring, -- the interpreter's own tostring
    }
    rawset(_G, "__classes", registry)
end

local declared, native, pending, common = registry.declared, registry.native, registry.pending, registry.common
local rawToString = registry.tostring

-- Setup chains deeper than this are cut; the native setup pass cuts them at the same depth.
local maxSetupDepth = 32

-- Used on every access of an object, so kept in locals.
local rawget, rawset, getmetatable, type = rawget, rawset, getmetatable, type

local function indexObject(object, key)
    local class = getmetatable(object)
    -- Class tables, and their "__getters" tables, lead up the chain through their metatables.
    local value = class[key]
    if value ~= nil then
        return value
    end
    local getters = rawget(class, "__getters")
    local getter = type(getters) == "table" and getters[key]
    if getter then
        return getter(object)
    end
    return nil
end

local function assignObject(object, key, value)
    local setters = rawget(getmetatable(object), "__setters")
    local setter = type(setters) == "table" and setters[key]
    if setter then
        setter(object, value)
    else
        rawset(object, key, value)
    end
end

-- The engine offers the same two accessors in native code, which spares a Lua call per access
-- and calls bound getters and setters in place; the Lua versions above serve an interpreter
-- without them.
--
-- They also come per class (bind): those keep what each key was found to be, and learn of every
-- change through the metatables of the class tables, of the common table and of the property
-- tables, whose "__newindex" (changed) assigns and tells them; the steps below that link classes
-- tell them as well (invalidate).
local bindClass, changed, invalidate = nil, nil, function() end
do
    local preload = type(package) == "table" and rawget(package, "preload")
    local open = type(preload) == "table" and rawget(preload, "engine.classaccess")
    local access = type(open) == "function" and open()
    if type(access) == "table" and type(access.index) == "function" and type(access.newindex) == "function" then
        indexObject, assignObject = access.index, access.newindex
        if type(access.bind) == "function" and type(access.changed) == "function"
            and type(access.invalidate) == "function" then
            bindClass, changed, invalidate = access.bind, access.changed, access.invalidate
        end
    end
end

-- The metatable that links a class table, or a property table, to the one it inherits from.
local function linkTo(parent)
    return { __index = parent, __newindex = changed }
end

if changed and getmetatable(common) == nil then
    setmetatable(common, linkTo(nil))
end

-- The interpreter's text ("table: 0x...") even when the value has a "__tostring".
local function plainText(object)
    local meta = getmetatable(object)
    setmetatable(object, nil)
    local text = rawToString(object)
    setmetatable(object, meta)
    return text
end

-- Lua looks "__tostring" up in the metatable only, so a class without a text of its own passes
-- its object on to the text of its base.
local function inheritedToString(class)
    return function(object)
        local base = rawget(class, "__base")
        local toText = base and rawget(base, "__tostring")
        if toText ~= nil then
            return toText(object)
        end
        return plainText(object)
    end
end

local function ensureTable(class, key)
    local value = rawget(class, key)
    if type(value) ~= "table" then
        value = changed and setmetatable({}, linkTo(nil)) or {}
        rawset(class, key, value)
        invalidate()
    end
    return value
end

-- The table of a class that is only named so far (as a base); its property tables exist already,
-- so that derived classes can be linked to them.
local function reserve(name)
    local class = declared[name] or pending[name]
    if not class then
        class = {}
        ensureTable(class, "__getters")
        ensureTable(class, "__setters")
        pending[name] = class
    end
    return class
end

-- Declares the class (again) and gives its table the fields objects rely on.
local function declare(name)
    local class = reserve(name)
    pending[name] = nil
    declared[name] = class
    rawset(class, "classname", name)
    rawset(class, "class", class)
    if bindClass then
        local index, newindex = bindClass(class)
        rawset(class, "__index", index)
        rawset(class, "__newindex", newindex)
    else
        rawset(class, "__index", indexObject)
        rawset(class, "__newindex", assignObject)
    end
    if rawget(class, "__tostring") == nil then
        rawset(class, "__tostring", inheritedToString(class))
    end
    ensureTable(class, "__getters")
    ensureTable(class, "__setters")
    if getmetatable(class) == nil then
        setmetatable(class, linkTo(common))
    end
    invalidate()
    return class
end

-- Links the class, and its "__getters" and "__setters" tables, to those of the base, so that
-- lookups walk the chain inside the interpreter (MyButton.setX works on the class table too).
local function setBase(class, baseName, level)
    local base = nil
    if baseName ~= nil and baseName ~= "" then
        base = reserve(baseName)
        local ancestor = base
        while ancestor do
            if ancestor == class then
                error("class '" .. rawget(class, "classname") .. "' cannot derive from itself", level + 1)
            end
            ancestor = rawget(ancestor, "__base")
        end
    end
    rawset(class, "__base", base)
    setmetatable(class, linkTo(base or common))
    local baseGetters = base and ensureTable(base, "__getters")
    local baseSetters = base and ensureTable(base, "__setters")
    -- Without a base, a property table inherits nothing (and, with no accessors in native code
    -- to tell, needs no metatable at all).
    local function link(table, parent)
        setmetatable(table, (parent or changed) and linkTo(parent) or nil)
    end
    link(ensureTable(class, "__getters"), baseGetters)
    link(ensureTable(class, "__setters"), baseSetters)
    invalidate()
end

local function checkName(name, what, level)
    if type(name) ~= "string" or name == "" then
        error(what .. ": a class name is expected", level + 1)
    end
end

-- The table of a declared class; nil for any other name.
function getClass(name)
    if name == nil then
        return nil
    end
    return declared[name]
end

-- The engine declares one of its native classes.
function createCppClass(name)
    checkName(name, "createCppClass", 2)
    native[name] = true
    return declare(name)
end

-- Makes the class derive from the base (none when baseName is nil or empty); the class table.
function setupMetatable(name, baseName)
    checkName(name, "setupMetatable", 2)
    local class = declare(name)
    setBase(class, baseName, 2)
    return class
end

-- The nearest native class among the class and its bases; empty text when there is none.
function getTopMostCppClassName(name)
    local class = name ~= nil and declared[name] or nil
    while class do
        local className = rawget(class, "classname")
        if className ~= nil and native[className] then
            return className
        end
        class = rawget(class, "__base")
    end
    return ""
end

-- Declares a script class deriving from the named base (a native or a script class), or a
-- class without a base. Declaring it again keeps its table and methods.
function class(name, baseName)
    checkName(name, "class", 2)
    if baseName ~= nil and type(baseName) ~= "string" then
        error("class '" .. name .. "': the base must be given by its name", 2)
    end
    if native[name] then
        error("class '" .. name .. "' is a native class", 2)
    end
    local newClass = declare(name)
    setBase(newClass, baseName, 2)
    return newClass
end

-- A setup already on the chain is left out: copying it again would run its setters again. The
-- native setup pass over the same description reports the cycle.
local function copyFields(object, setup, depth, chain)
    if type(setup) ~= "table" or depth > maxSetupDepth or chain[setup] then
        return
    end
    chain[setup] = true
    copyFields(object, setup.setup, depth + 1, chain)
    for key, value in pairs(setup) do
        local reserved = key == "class" or key == "setup" or key == "init"
            or (type(key) == "string" and string.sub(key, 1, 2) == "__")
        if not reserved then
            object[key] = value
        end
    end
end

-- Copies a description into the object: the nested "setup" tables first, so that the outer
-- table's fields win. Properties go through their setters. "class", "setup", "init" and the
-- system's "__" fields are left out; the engine handles "init" itself.
function common.copySetupTable(object, setup)
    copyFields(object, setup, 1, {})
end

-- The table of a dead native object has lost its class; it still prints as "<deleted>".
function tostring(value)
    if type(value) == "table" and rawget(value, "__cpp") == "<deleted>" then
        return "<deleted>"
    end
    return rawToString(value)
end
