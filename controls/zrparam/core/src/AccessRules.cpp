/*
 * Decides each permission from a node's attribute letters and its record, using small helpers that
 * test for one letter, for any enabled command type, for a writable node with a non-empty range,
 * and for a write-only command record. The menu rules weigh the read-only mode and these tests
 * first and call the host's connected check last, so it runs only when everything else already
 * allows the command. In both row actions a write-only command asks for an update before stepping
 * or editing is considered.
 */
#include "zrparam/AccessRules.h"

#include <model/ZRParamData.h>

namespace ctl::zrparam {

namespace {

bool has(std::string_view letters, char c)
{
    return letters.find(c) != std::string_view::npos;
}

bool hasTypeOf(const EditAccess& access, std::string_view letters)
{
    for (const std::string& type : access.types) {
        // A type matches as a substring anywhere in the letters, so a type of several letters
        // needs them adjacent and in that order; an empty type list matches nothing.
        if (letters.find(type) != std::string_view::npos)
            return true;
    }
    return false;
}

bool writableWithRange(const CZRParamClass& node)
{
    return has(node.m_attributes, 'W') && node.m_record && !node.m_record->m_range.empty();
}

bool writeOnlyCommand(const CZRParamClass& node)
{
    return node.m_record && node.m_record->IsWriteOnlyCommand();
}

} // namespace

bool AccessRules::IsEditableType(const EditAccess& access, const CZRParamClass& node)
{
    if (access.mode == 0)
        return true;
    if (hasTypeOf(access, node.m_attributes))
        return true;
    // The parent's letters count too, so in a restricted mode every child of a group whose letters
    // hold an enabled type is editable.
    return node.m_parent && hasTypeOf(access, node.m_parent->m_attributes);
}

bool AccessRules::EditEnabled(const EditAccess& access, const CZRParamClass* node, bool rowSelected)
{
    // Without a selected row the command stays enabled; the node is weighed only when a row is
    // selected.
    if (!rowSelected)
        return true;
    if (!node)
        return false;
    // Unlike IsEditableType, only the node's own letters are tested here, not its parent's.
    if (access.mode != 0 && !hasTypeOf(access, node->m_attributes))
        return false;
    return writableWithRange(*node);
}

bool AccessRules::SetToDefaultEnabled(const EditAccess& access, const CZRParamClass* node)
{
    return access.mode == 0 && node && node->m_record && has(node->m_attributes, 'R') && has(node->m_attributes, 'W');
}

bool AccessRules::RefreshItemsEnabled(const EditAccess& access, const CZRParamClass* node, bool hasRow,
                                      const Connected& connected)
{
    if (access.fullyReadOnly())
        return false;
    // With no row under the menu, the connection alone decides.
    if (!hasRow)
        return connected();
    if (!node || !node->m_record)
        return false;
    const std::string& letters = node->m_attributes;
    if (!has(letters, 'R') || letters.find_first_of("IO#") != std::string::npos)
        return false;
    return connected();
}

bool AccessRules::SetGroupToDefaultEnabled(const EditAccess& access, const CZRParamClass* node, bool hasItem)
{
    if (access.mode != 0)
        return false;
    if (!hasItem)
        return true;
    return node && has(node->m_attributes, 'W') && has(node->m_attributes, 'R');
}

bool AccessRules::RefreshGroupEnabled(const EditAccess& access, const CZRParamClass* node, bool hasItem,
                                      const Connected& connected)
{
    if (access.fullyReadOnly())
        return false;
    if (!hasItem)
        return connected();
    if (!node || !node->m_record)
        return false;
    const std::string& letters = node->m_attributes;
    // A write-only item ('W' without 'R') cannot be refreshed, while a read-only one can.
    if (letters.find_first_of("IO#") != std::string::npos || (has(letters, 'W') && !has(letters, 'R')))
        return false;
    return connected();
}

RowAction AccessRules::SpaceAction(const EditAccess& access, const CZRParamClass& node)
{
    if (!node.m_record || !has(node.m_attributes, 'W'))
        return RowAction::None;
    if (writeOnlyCommand(node))
        return RowAction::QueryUpdate;
    if (IsEditableType(access, node) && node.m_record->m_stepKeys != 0)
        return RowAction::Step;
    return RowAction::None;
}

RowAction AccessRules::DoubleClickAction(const EditAccess& access, const CZRParamClass& node)
{
    if (access.fullyReadOnly() || !node.m_record || !has(node.m_attributes, 'W'))
        return RowAction::None;
    if (writeOnlyCommand(node))
        return RowAction::QueryUpdate;
    if (!IsEditableType(access, node))
        return RowAction::None;
    const model::CZRParamData& record = *node.m_record;
    // A double click steps only for step mode 0, a readable node and non-zero step keys; anything
    // else editable opens the editor. For example, a write-only row that is not a command, with
    // step keys, gets Edit here but Step from Space.
    if (record.m_stepMode == 0 && has(node.m_attributes, 'R') && record.m_stepKeys != 0)
        return RowAction::Step;
    return RowAction::Edit;
}

bool AccessRules::F2Edits(const CZRParamClass& node)
{
    return !writeOnlyCommand(node) && writableWithRange(node);
}

} // namespace ctl::zrparam
