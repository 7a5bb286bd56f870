// Run by the aehost.script test: aehost script --yes sample.jsx
app.beginUndoGroup("Sample");
myComp = app.project.activeItem;
myMask = myComp.layer(1).Masks.property(2).property(1);
if (confirm("Add a key to " + myMask.propertyGroup().name + "?")) {
    myMask.addKey(myComp.time);
}
app.endUndoGroup();
myMask.numKeys;
