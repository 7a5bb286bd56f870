// Run by the aehost.script_expressions test: aehost script tests/expr/expressions.jsx
myLayer = app.project.activeItem.layer(1);
myLayer.position.expression = "value + [40, -20, 0]";
myLayer.rotation.expression = "thisComp.layer('Nobody').index";
myLayer.position.value.join(",");
